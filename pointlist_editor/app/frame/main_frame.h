#pragma once
// CMainFrame, Ostrin's main window: a caption-less hosted tool window over the MDI area, on the
// frame kit. Its commands, menus 128 (no document open) and 129 (a point list), tool bar 128
// and the grid's pop-up menu 130 come from one table (main_commands.cpp); a command goes to
// the active point list's view first, then the frame's own (close, windows, recent files, the
// bar toggles), then the application's handlers. The status bar: the message pane, display
// unit 59143, resolution 59144, caps lock. Its close is the hosted main-frame close hook.
#include <QString>
#include <memory>

#include "platform/ui/mdi.h"

class QLabel;
class QMenu;
class QToolBar;

class CMainFrame : public platform::ui::MdiFrame {
public:
    enum : int { kIdResource = 128 };

    CMainFrame();
    ~CMainFrame() override;

    QToolBar* ToolBar() const { return m_wndToolBar; }
    // The status-bar pane of id 59143 (unit) or 59144 (resolution), else null.
    QLabel* Pane(int id) const;
    // The pane's text, its width set to `width` first.
    void SetPaneText(int id, const QString& text, int width);
    // Menu 130, the grid's pop-up menu: made once, kept as long as the frame.
    QMenu* PopupMenu() const { return m_popup.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();

    QToolBar* m_wndToolBar = nullptr;
    std::unique_ptr<QMenu> m_popup;
};
