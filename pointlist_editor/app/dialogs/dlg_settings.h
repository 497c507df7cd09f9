#pragma once
// The display settings: the stored default in the program profile, the settings dialog
// (dialog 131 "Setup": units 1001, precision 1002) and the column dialog (dialog 143 "Column":
// check boxes 1004 to 1014).
#include <array>

#include "hosting/ui/hooked_dialog.h"
#include "pointlist_editor/app/logic/display_settings.h"

class QCheckBox;
class QComboBox;

// The program-wide record, refreshed from the stored default on every call (1/3 when it is
// missing or names a pair the dialog does not offer). Without a profile it is returned as it is.
ostrin::DisplaySettings* GetDefaultSettings();
// Writes "unit/precision" as the stored default; false without a profile.
bool SaveDefaultSettings(const ostrin::DisplaySettings& settings);

class CDlgSettings : public hosting::ui::HookedDialog {
public:
    enum : int { IDD = 131, IDC_UNITS = 1001, IDC_PRECISION = 1002 };

    // `settings` (may be null) is edited on OK.
    explicit CDlgSettings(ostrin::DisplaySettings* settings, QWidget* parent = nullptr);

    QComboBox* Units() const { return m_units; }
    QComboBox* Precision() const { return m_precision; }

    void accept() override;

private:
    void FillPrecisions();

    ostrin::DisplaySettings* m_pSettings;
    QComboBox* m_units = nullptr;
    QComboBox* m_precision = nullptr;
};

class QCheckBox;
class QVBoxLayout;

// The eleven column choices (N,E; H; Code; property 1 to 8), ids from `first_id`, in three
// groups under `titles` (coordinates, codes, properties), added to `layout`.
std::array<QCheckBox*, 11> AddColumnChoices(QWidget* parent, QVBoxLayout* layout, int first_id,
                                            const std::array<const char*, 3>& titles);

class CDlgColumns : public hosting::ui::HookedDialog {
public:
    enum : int { IDD = 143, IDC_FIRST = 1004 };

    CDlgColumns();

    // N,E; H; Code; property 1 to 8 (1 = checked).
    int m_nState[11] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};

    int DoModal() override;
    QCheckBox* Box(int index) const { return m_boxes[index]; }

    void accept() override;

private:
    QCheckBox* m_boxes[11] = {};
};
