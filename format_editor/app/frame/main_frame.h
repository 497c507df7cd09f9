#pragma once
// CMainFrame, Rosmet's main window: a caption-less hosted tool window over the MDI area, with
// tool bar 128, the status bar and the menus 128 (no document), 129 (format documents) and 134
// (output previews). Its close is the hosted main-frame close hook: "Active" 0 while the
// documents are asked, 1 afterwards.
//
// The application connects its commands (57600 new, 57601 open, 57664 about, 57606 printer
// setup) with SetCommandHandler; views and documents handle theirs through the routing of the
// active child frame.
#include <QString>

#include "platform/ui/mdi.h"

class QLabel;
class QToolBar;

class CMainFrame : public platform::ui::MdiFrame {
public:
    enum : int {
        kIdResource = 128,  // tool bar, menu and title of the frame
        kIdToolBar = 59392,
        kIdStatusBar = 59393,
        kIdCategoryPane = 61446,
    };

    CMainFrame();
    ~CMainFrame() override;

    QToolBar* ToolBar() const { return m_wndToolBar; }
    // Pane `index` of the status bar (0 to 4).
    QLabel* StatusPane(int index) const;
    QString CategoryText() const;
    // Pane 1, as the tree view writes it.
    void SetCategoryText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The title stays "Rosmet": a maximized child would add its document's name.
    void changeEvent(QEvent* event) override;
    void OnUpdateFrameUI() override;

private:
    void OnCreate();
    QAction* NewCommand(int id, const QString& text);
    void CreateCommands();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();
    void OnUpdateCategoryPane();

    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_panes[5] = {};
};
