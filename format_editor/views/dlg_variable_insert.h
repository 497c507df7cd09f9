#pragma once
// CDlgVariableInsert (131), the modeless tool window beside the editor: the data block types of
// the template for the input or output direction and the variables a string of the chosen type
// may hold; "Insert" sends the chosen variable's code to the editor (WM_USER + 100). The user
// cannot close it; it follows the tree view's selection and its frame's activation.
#include <QDialog>

namespace rosmet {
class CFormatTemplate;
}
class CROSMETViewTree;
class QComboBox;
class QListWidget;

class CDlgVariableInsert : public QDialog {
public:
    enum : int { IDC_TYPES = 2002, IDC_VARIABLES = 2003, IDC_INSERT = 2085 };

    CDlgVariableInsert(CROSMETViewTree* view, rosmet::CFormatTemplate* t);

    void ShowInputVariables(int type) { Show(1, type); }
    void ShowOutputVariables(int type) { Show(2, type); }
    int GetMode() const { return m_nMode; }
    void OnInsert();
    void reject() override {}  // Escape does nothing

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Show(int mode, int type);
    void FillTypes(int type);
    void FillVariables();

    int m_nMode = 0;
    rosmet::CFormatTemplate* m_pTemplate;
    CROSMETViewTree* m_pView;
    QComboBox* m_types;
    QListWidget* m_variables;
};
