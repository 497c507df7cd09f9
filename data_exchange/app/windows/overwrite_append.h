#pragma once
// Dialog 113: a downloaded file exists on the PC already. "Overwrite" answers 32772, "Cancel",
// Escape or closing 2; "Add to" (32773) is made but stays hidden.
#include <string>

#include "hosting/ui/hooked_dialog.h"

class QLabel;
class QPushButton;

class COverwriteAppend : public hosting::ui::HookedDialog {
public:
    enum ControlId { IDC_LINE2 = 1017, IDC_LINE1 = 1018 };
    enum Result { IDCANCEL = 2, ID_OVERWRITE = 32772, ID_APPEND = 32773 };
    static constexpr int kTemplateId = 113;

    explicit COverwriteAppend(QWidget* parent = nullptr);
    ~COverwriteAppend() override;

    std::string m_strText1;  // bytes, shown in 1018
    std::string m_strText2;  // shown in 1017

    int DoModal() override;
    bool OnInitDialog();

private:
    QLabel* line1_ = nullptr;
    QLabel* line2_ = nullptr;
    QPushButton* add_to_ = nullptr;
};

namespace travan::ui {

// A driver's overwrite question, from any thread: the dialog runs on the GUI thread with "File
// already exists, overwrite it?". 32772 overwrite, else 2 (also when it cannot be shown because
// the GUI thread waits for the asking worker).
int AskOverwriteAppend(QWidget* parent);

}  // namespace travan::ui
