#pragma once
// CChildFrame, the MDI child of a format document: the format tree on the left, the format
// string editor at the top right and the format string pane at the bottom right, in two
// nested splitters. It opens maximized; while it is the active child its document's
// variable-insert window shows and status pane 1 reads "Tervik".
//
// In the route it comes after its active view and its document: it runs the commands that
// open a dialog over its tree (dialogs/format_commands.h), and gives the tree's commands the
// tree's state while another of its views is the active one.
#include <QSize>

#include "platform/ui/mdi.h"

class CROSMETDoc;
class CROSMETViewEdit;
class CROSMETViewPre;
class CROSMETViewTree;
class QSplitter;

// The initial sizes of the three panes for a main client area of `width` × `height`: the tree
// a 3.5th of the width, the editor and the pane sharing the rest, the editor the upper half.
struct ChildPaneSizes {
    QSize tree;
    QSize edit;
    QSize pre;
};
ChildPaneSizes ChildPaneSizesFor(int width, int height);

class CChildFrame : public platform::ui::MdiChildFrame {
public:
    // The frame over `document`, its client sized after the main window `main` (may be null).
    CChildFrame(CROSMETDoc* document, QWidget* main);
    ~CChildFrame() override;

    CROSMETViewTree* TreeView() const { return m_pTree; }
    CROSMETViewEdit* EditView() const { return m_pEdit; }
    CROSMETViewPre* PreView() const { return m_pPre; }
    QSplitter* Splitter() const { return m_wndSplitter; }
    QSplitter* Splitter2() const { return m_wndSplitter2; }

    void OnMDIActivate(bool activate, platform::ui::MdiChildFrame* activated,
                       platform::ui::MdiChildFrame* deactivated) override;

protected:
    // The frame's edit reaches the document before the frame goes (another frame may stay).
    void closeEvent(QCloseEvent* event) override;
    bool OnFrameCmdMsg(int id) override;
    bool OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) override;

private:
    void OnCreateClient(CROSMETDoc* document, QWidget* main);
    void OnUpdateCategoryPane();

    QSplitter* m_wndSplitter = nullptr;
    QSplitter* m_wndSplitter2 = nullptr;
    CROSMETViewTree* m_pTree = nullptr;
    CROSMETViewEdit* m_pEdit = nullptr;
    CROSMETViewPre* m_pPre = nullptr;
};
