#pragma once
// The communication settings page (dialog 165) and the sheet that shows it. On the page the
// user maps an instrument type to each usable port slot, picks the selected slot and edits the
// serial-line settings of its type. Nothing reaches the settings file before OK.
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/property_sheet.h"
#include "settings/settings_record.h"
#include "settings/ui/export.h"

class QComboBox;
class QPushButton;

class SELVANE_UI_API CComSettingsPage : public platform::ui::PropertyPage {
public:
    struct PAGEDATA {
        SETTINGS settings;
        int port = 0;  // slot number from 1; 99 for the USB entry
        std::string type;
    };

    enum ControlId {
        IDC_PORT = 1039,
        IDC_INSTRUMENT = 1036,
        IDC_BAUDRATE = 1029,
        IDC_PARITY = 1030,
        IDC_DATABITS = 1000,
        IDC_ENDMARK = 1031,
        IDC_STOPBITS = 1032,
        IDC_DEFAULT = 1028,
    };
    static constexpr int kTemplateId = 165;

    explicit CComSettingsPage(QWidget* parent = nullptr);
    ~CComSettingsPage() override;

    void SetMode(int mode) { mode_ = mode; }
    void SetFilter(const char* filter) { filter_ = filter ? filter : ""; }
    void SetRefreshPorts(int refresh) { refresh_ports_ = refresh; }
    void SetPresetPort(const std::string& name) { preset_port_ = name; }

    void CheckPortState(int index);
    void SelectParity();
    void SelectBaudrate();
    void SelectStopbits();
    void SelectDatabits();
    void SelectEndmarks();

    bool OnInitDialog() override;
    bool OnApply() override;
    void OnSelchangePort();
    void OnSelchangeInstrument();
    void OnResetSet();

    int SelectedSlot() const { return slot_; }
    bool Invalid() const { return invalid_ != 0; }
    const std::vector<PAGEDATA>& Slots() const { return table_; }

private:
    // Load controls from the displayed settings, and the other way.
    void ToControls();
    void FromControls();
    // Shows the type of table entry slot - 1 in the instrument combo; false (and message
    // 57721) when the combo lacks it.
    bool ShowSlotType();
    bool FillValueLists(const std::string& type);
    std::string SelectedType() const;
    void EnableValues(bool enable);
    void Error(unsigned id);
    void Message(const std::string& text);

    int slot_ = -1;
    SETTINGS displayed_;
    PAGEDATA spare_;
    std::vector<PAGEDATA> table_;
    int mode_ = 1;
    int port_count_ = 0;
    std::string filter_;
    QString empty_text_;
    std::string preset_port_;
    int refresh_ports_ = 1;
    int invalid_ = 0;
    int filter_active_ = 0;
    bool filling_ = false;

    QComboBox* port_ = nullptr;
    QComboBox* instrument_ = nullptr;
    QComboBox* baudrate_ = nullptr;
    QComboBox* parity_ = nullptr;
    QComboBox* databits_ = nullptr;
    QComboBox* endmark_ = nullptr;
    QComboBox* stopbits_ = nullptr;
    QPushButton* default_ = nullptr;
};

// The sheet that shows the page. While it is open the launcher's "Active" is 0, so the
// launcher leaves the program alone.
class SELVANE_UI_API CMySheet : public platform::ui::PropertySheet {
public:
    explicit CMySheet(const char* caption, QWidget* parent = nullptr);
    ~CMySheet() override;

    int DoModal() override;
    bool OnInitDialog() override;
    // The destroy hook of the hosting protocol: "Active" back to 1.
    void OnDestroy() override;
    void RemoveApplyButton(int hide);
};
