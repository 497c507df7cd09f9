#pragma once
// The code dialog: code, object type, shortcut and description of the object manager's
// current code. The caller makes the code current (creating a new one first) and refreshes its
// rows after IDOK.
#include <QString>

#include "hosting/ui/hooked_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kelmo {

class CCLObjectManager;
class CRestrictedEdit;

class CDlgCode : public hosting::ui::HookedDialog {
public:
    enum { IDD = 151 };
    enum ControlId : int {
        IDC_CODE = 1029,
        IDC_DESCRIPTION = 1030,
        IDC_SHORTCUT = 1076,
        IDC_OBJECT_TYPE = 1077,
    };

    CDlgCode(CCLObjectManager* objectManager, QWidget* parent = nullptr);
    ~CDlgCode() override;

    // IDOK when the code was stored.
    int DoModal() override;

    // Fills the controls from the object manager (DoModal runs it first).
    bool OnInitDialog();
    // "Confirm": every field is checked before any is stored; a refusal shows its message and
    // keeps the dialog open.
    void OnOK();
    // Enables "Confirm" by the validation.
    void OnChangeInput();

private:
    void UpdateShortcutEnabling();
    QString SelectedObjectType() const;

    CRestrictedEdit* m_editShortcut = nullptr;
    CRestrictedEdit* m_editCode = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QComboBox* m_pObjectType = nullptr;
    CCLObjectManager* m_pObjectManager = nullptr;
    QPushButton* m_pConfirm = nullptr;
};

}  // namespace kelmo
