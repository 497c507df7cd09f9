#pragma once
// Dialog 115: the user types a new name for an item on the instrument (a job, a code list, a
// format). OK is enabled only for a name an instrument can store that is not in use yet.
#include <string>
#include <vector>

#include "hosting/ui/hooked_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CEnterName : public hosting::ui::HookedDialog {
public:
    enum ControlId { IDC_PROMPT = 1018, IDC_NAME = 1025 };
    static constexpr int kTemplateId = 115;
    static constexpr int kMaxName = 16;  // characters an instrument stores

    explicit CEnterName(QWidget* parent = nullptr);
    ~CEnterName() override;

    // Set by the caller before DoModal; m_strName holds the entered name after IDOK.
    std::string m_strPrompt;
    std::string m_strName;
    std::string m_strTitle;                                      // the caption when not empty
    const std::vector<std::string>* m_pExistingNames = nullptr;  // names not to repeat
    bool m_bValid = true;

    int DoModal() override;
    bool OnInitDialog();
    void OnChangeName();
    virtual bool IsNameValid() const { return m_bValid; }

private:
    bool IsExisting(const std::string& name) const;

    QLabel* prompt_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool in_change_ = false;
};
