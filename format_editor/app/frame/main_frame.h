#pragma once
// CMainFrame, Rosmet's main window: a caption-less hosted tool window over the MDI area, with
// tool bar 128, the status bar and the menus 128 (no document), 129 (format documents) and 134
// (output previews), all from the command table of main_commands.cpp. Its close is the hosted
// main-frame close hook: "Active" 0 while the documents are asked, 1 afterwards.
//
// The route of the frame kit: the active child frame (its active view, its document, then the
// frame itself, which runs the dialogs over its tree), the frame kit's own commands (close,
// windows, recent files, exit, the bar toggles), then the application's handlers (57600 new,
// 57601 open, 57664 about, 57606 printer setup).
#include <QString>

#include "platform/ui/mdi.h"

class QLabel;
class QToolBar;

class CMainFrame : public platform::ui::MdiFrame {
public:
    enum : int {
        kIdResource = 128,  // tool bar, menu and title of the frame
        kIdCategoryPane = 61446,
    };

    CMainFrame();
    ~CMainFrame() override;

    QToolBar* ToolBar() const { return m_wndToolBar; }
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
    void CreateStatusBar();
    void OnUpdateCategoryPane();

    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_wndCategoryPane = nullptr;
};
