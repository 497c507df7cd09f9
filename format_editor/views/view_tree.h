#pragma once
// CROSMETViewTree, the left pane of a format document: every format string the template
// allows, grouped by kind, each item's tree item code in Qt::UserRole and its image index in
// Qt::UserRole + 1. Selecting a string hands the edited one back to the document and loads the
// selected one into the editor; most format commands are handled here.
#include <QTreeWidget>
#include <functional>
#include <memory>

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
        ID_ASSIGNED_SOFTWARE = 32796,
        ID_CLEAR_STRING = 32822,
        ID_ATTRIBUTE = 32823,
        ID_FORMAT_SETTINGS = 32809,
        ID_DEFAULT_SETTINGS = 32808,
        ID_POOL_LOAD = 32794,
        ID_POOL_SAVE = 32795,
        ID_OUTPUT_PREVIEW = 32788,
    };
    static bool IsTreeCommand(int id);

    // The dialogs and commands other windows build; each may be unset (the command then does
    // nothing). `assign` and `settings` answer true for OK.
    struct Commands {
        std::function<bool(CROSMETViewTree&, long code, int base)> assign;
        std::function<void(CROSMETViewTree&)> attribute;
        std::function<bool(CROSMETViewTree&)> format_settings;
        std::function<void(CROSMETViewTree&)> default_settings;
        std::function<void(CROSMETViewTree&)> pool_load;
        std::function<void(CROSMETViewTree&)> pool_save;
        std::function<void(CROSMETViewTree&)> output_preview;
    };
    static void SetCommands(Commands commands);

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
    // m_bMenuPointInScreen is set); it stays up without blocking.
    void OnRButtonDown(QPoint point);
    QMenu* ContextMenu() const { return m_menu.get(); }

    void OnClearString();
    void OnAssignedSoftware();
    void OnAttribute();
    void OnFormatSettings();
    void OnDefaultSettings();
    bool CanUsePool() const;
    bool CanAssignSoftware() const;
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
