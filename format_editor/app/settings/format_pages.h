#pragma once
// The pages of the format settings sheet: scales (204), units (205) and default values (203)
// of the open format, and with "Apply to each format" the same values in ROSMET.ini as the
// defaults of every new format. Only the fields the user changed are stored in the format, so
// a value finer than the page shows is never rounded away.
#include <QCheckBox>
#include <array>

#include "format_editor/app/settings/rosmet_property_sheet.h"
#include "format_editor/model/settings_fields.h"

class QComboBox;
class QLineEdit;

namespace rosmet {
class CDocFormat;
class CROSMETProfile;
}  // namespace rosmet

class CFormatScalesPage : public CRosmetPage {
public:
    enum : int {
        IDD = 204,
        IDC_ANGULAR = 2044,
        IDC_LINEAR = 2045,
        IDC_TEMPERATURE = 2046,
        IDC_PRESSURE = 2047,
        kTextLimit = 20
    };
    static constexpr double kMax = 999999999999999.0;

    CFormatScalesPage();
    bool OnInitDialog() override;
    bool OnKillActive() override;
    bool OnApply() override;

private:
    std::array<double, 4> m_dScales{};
    rosmet::CDocFormat* m_pDocFormat = nullptr;
    std::array<QLineEdit*, 4> m_edits{};
    std::array<QString, 4> m_shown;  // what each edit showed when the page was loaded
};

class CFormatUnitsPage : public CRosmetPage {
public:
    enum : int {
        IDD = 205,
        IDC_ANGULAR = 2042,
        IDC_LINEAR = 2043,
        IDC_TEMPERATURE = 2045,
        IDC_PRESSURE = 2047,
        IDC_INSTRUMENT_UNIT = 2075
    };

    CFormatUnitsPage();
    bool OnInitDialog() override;
    bool OnApply() override;
    bool ExplicitUnits() const { return m_bExplicitUnits; }

private:
    void OnInstrumentUnit();
    // The profile index of the unit chosen in combo `i`, -1 when none is.
    int Chosen(size_t i) const;

    rosmet::CDocFormat* m_pDocFormat = nullptr;
    rosmet::CROSMETProfile* m_pProfile = nullptr;
    bool m_bExplicitUnits = true;
    std::array<QComboBox*, 4> m_combos{};
    QCheckBox* m_checkInstrument = nullptr;
    rosmet::FormatUnits m_loaded;
};

class CFormatDefaultsPage : public CRosmetPage {
public:
    enum : int {
        IDD = 203,
        IDC_FLOAT = 2047,
        IDC_INTEGER = 2048,
        IDC_STRING = 2049,
        kTextLimit = 20
    };

    CFormatDefaultsPage();
    bool OnInitDialog() override;
    bool OnApply() override;

private:
    rosmet::CDocFormat* m_pDocFormat = nullptr;
    std::array<QLineEdit*, 3> m_edits{};
    std::array<QString, 3> m_shown;
};
