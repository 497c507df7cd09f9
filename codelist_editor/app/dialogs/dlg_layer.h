#pragma once
// The layer dialog: the name of the object manager's current layer.
#include "hosting/ui/hooked_dialog.h"

namespace kelmo {

class CCLObjectManager;
class CRestrictedEdit;

class CDlgLayer : public hosting::ui::HookedDialog {
public:
    enum { IDD = 152 };
    enum ControlId : int { IDC_LAYER_NAME = 1032 };

    CDlgLayer(CCLObjectManager* objectManager, QWidget* parent = nullptr);
    ~CDlgLayer() override;

    // IDOK when the name was stored.
    int DoModal() override;
    bool OnInitDialog();
    // "Confirm": an empty name does nothing; a refused one shows its message and stays.
    void OnOK();

private:
    CRestrictedEdit* m_editName = nullptr;
    CCLObjectManager* m_pObjectManager = nullptr;
};

}  // namespace kelmo
