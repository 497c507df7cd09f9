#pragma once
// Dialog 129 "Register instruments": moves instruments between the known ones and the ones
// registered for use; Confirm writes the registered list to the settings file.
#include <QDialog>
#include <string>
#include <vector>

#include "settings/ui/export.h"

class QListWidget;
class QPushButton;

class SELVANE_UI_API CRegisterInstruments : public QDialog {
public:
    enum ControlId {
        IDC_ADD = 1059,
        IDC_REMOVE = 1060,
        IDC_KNOWN = 1061,
        IDC_ADD_ALL = 1062,
        IDC_REMOVE_ALL = 1063,
        IDC_REGISTERED = 57703,
        IDC_CONFIRM = 1,
        IDC_CANCEL = 2,
    };
    static constexpr int kTemplateId = 129;

    explicit CRegisterInstruments(int require_one = 0, QWidget* parent = nullptr);
    ~CRegisterInstruments() override;

    int DoModal();
    bool OnInitDialog();
    void OnAddinstr();
    void OnDelinstr();
    void OnAddAll();
    void OnDelAll();
    void OnOK();
    // The tool-tip text of a control, by its id; empty for controls without one.
    static std::string OnNeedText(int control_id);

    const std::vector<std::string>& Registered() const { return registered_; }

private:
    void SetLeftEnabled(bool enable);
    void SetRightEnabled(bool enable);

    QListWidget* left_ = nullptr;
    QListWidget* right_ = nullptr;
    std::vector<std::string> registered_;
    int left_enabled_ = 0;
    int right_enabled_ = 0;
    int stop_ = 0;
    int skip_ = 0;
    int require_one_ = 0;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* add_all_ = nullptr;
    QPushButton* remove_all_ = nullptr;
    QPushButton* confirm_ = nullptr;
};
