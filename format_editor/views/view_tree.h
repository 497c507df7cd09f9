#pragma once
// CROSMETViewTree, the left pane of a format document: every format string the template
// allows, grouped by kind, each item's tree item code in Qt::UserRole and its image index in
// Qt::UserRole + 1. Selecting a string hands the edited one back to the document and loads the
// selected one into the editor.
//
// The view gives every format command its state (OnUpdateCmdUI, the rule of
// model/command_states.h) and clears a string itself; the commands that open a dialog go on
// through the frame kit's route to the child frame, which runs them over this view.
#include <QTreeWidget>
#include <memory>

#include "format_editor/model/command_states.h"
#include "platform/ui/document.h"

namespace rosmet {
class CDocFormat;
class CFormatTemplate;
class CROSMETDoc;
}  // namespace rosmet
class CDlgVariableInsert;
class CROSMETViewEdit;
class CROSMETViewPre;
class CUTreeCtrl;
class QMenu;

class CROSMETViewTree : public QTreeWidget, public platform::ui::View {
public:
    enum Command : int {
        ID_ASSIGNED_SOFTWARE = rosmet::ID_ASSIGNED_SOFTWARE,
        ID_CLEAR_STRING = rosmet::ID_CLEAR_STRING,
        ID_ATTRIBUTE = rosmet::ID_ATTRIBUTE,
        ID_FORMAT_SETTINGS = rosmet::ID_FORMAT_SETTINGS,
        ID_DEFAULT_SETTINGS = rosmet::ID_DEFAULT_SETTINGS,
        ID_POOL_LOAD = rosmet::ID_POOL_LOAD,
        ID_POOL_SAVE = rosmet::ID_POOL_SAVE,
        ID_OUTPUT_PREVIEW = rosmet::ID_OUTPUT_PREVIEW,
    };

    CROSMETViewTree(platform::ui::Document* document, rosmet::CROSMETDoc* core,
                    QWidget* parent = nullptr);
    ~CROSMETViewTree() override;

    void SetChildFrame(QWidget* frame);
    CDlgVariableInsert* GetVariableInsertDialog() const { return m_pVarInsertDlg.get(); }
    CUTreeCtrl* GetTree() const { return m_pTree.get(); }
    rosmet::CDocFormat* GetDocFormat() const { return m_pDocFormat; }
    rosmet::CFormatTemplate* GetTemplate() const { return m_pTemplate; }
    long GetCurrentCode() const { return m_nCurrentCode; }
    CROSMETViewEdit* EditView() const;

    void OnInitialUpdate() override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;

    // Stores the edited string and loads the selected one; false when the edited one is
    // invalid (the selection then stays on it).
    bool ApplySelection();
    // The edited string of every frame of the document into it, the editors keeping them
    // (before checks, prompts and saves); false (after a box) when one is invalid.
    bool StoreEditedString();
    bool CheckSoftwareAssignment();
    // The context menu at `point` (client coordinates, or screen ones while
    // m_bMenuPointInScreen is set), made from the frame's commands; it stays up without
    // blocking. Nothing shows outside a frame of the frame kit.
    void OnRButtonDown(QPoint point);
    QMenu* ContextMenu() const { return m_menu.get(); }

    void OnClearString();
    // What the tree's commands are enabled by now.
    rosmet::TreeCommandState CommandState() const;
    bool IsCommandEnabled(int id) const;
    bool CanUsePool() const { return IsCommandEnabled(ID_POOL_LOAD); }
    bool CanAssignSoftware() const { return IsCommandEnabled(ID_ASSIGNED_SOFTWARE); }
    // After the assignment dialog (OK or Cancel): the editor takes the application ids of the
    // data string `code` again.
    void ShowApplicationIds(long code);
    void CloseVariableInsertDialog();

    static int MakeItemCode(int base, int id, int number);
    static void SplitItemCode(int code, int& base, int& id, int& number);
    static int GetBlockTypeOfCode(int code);

    bool m_bMenuPointInScreen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnSelChanged();
    // This frame's edited string into the document.
    bool StoreOwnString();
    void OnDeleteString();
    void LoadSelected(long root);
    void BuildTree();
    void ShowTemplateInStatusBar();

    QWidget* m_pChildFrame = nullptr;
    rosmet::CFormatTemplate* m_pTemplate = nullptr;
    rosmet::CDocFormat* m_pDocFormat = nullptr;
    std::unique_ptr<CDlgVariableInsert> m_pVarInsertDlg;
    std::unique_ptr<CUTreeCtrl> m_pTree;
    std::unique_ptr<QMenu> m_menu;
    long m_nCurrentCode = -1;
    rosmet::CROSMETDoc* m_pCore;
};
