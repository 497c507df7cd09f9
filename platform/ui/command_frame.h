#pragma once
// The frame kit: the main window base of every program, single- or multi-document. It makes
// the program's commands from its table (command_table.h) as actions named by their ids, with
// their keys, icons, status-bar prompts and tool tips; builds menus, tool bars and context
// menus from ids; and routes each command and each update pass through the same chain:
// the frame's active targets (SDI: the active view, then the document; MDI: the active child
// frame with its view and document), the frame itself, then the handlers its owner set.
//
//     CMainFrame::CMainFrame() {
//         AddCommands(kCommands, my::Strings());
//         SetMenuBar(kMenus);
//         QToolBar* bar = AddToolBar(kToolBar);
//         CreateStatusBar();
//         AddLockIndicators();                             // "CAP", "NUM", "SCRL"
//         AddBarToggles(bar);                              // "ToolBar", "StatusBar"
//     }
//     bool CMyView::OnCmdMsg(int id) { ... }              // the view's id-to-handler table
//     bool CMyView::OnUpdateCmdUI(CmdUI& ui) {            // its Qt-free enabling rule
//         ui.Enable(my::IsCommandEnabled(ui.id, kind_, busy_));
//         return true;
//     }
//     frame->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });   // the application's
#include <QMainWindow>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/string_table.h"
#include "platform/ui/command_table.h"
#include "platform/ui/export.h"

class QMenu;
class QStatusBar;
class QToolBar;

namespace platform::ui {

class PLATFORM_UI_API CommandFrame : public QMainWindow {
public:
    explicit CommandFrame(QWidget* parent = nullptr);
    ~CommandFrame() override;

    // ---- the table

    // One action per command, a child of the frame named by its id (so its keys work wherever
    // the focus is in the window), routed when it triggers. An id made before is kept as it
    // is. Prompts and tool tips come from `strings` under the command's id.
    void AddCommands(std::span<const CommandDef> commands, const platform::StringTable& strings);
    // The action of command `id` (its object name is the id), or nullptr.
    QAction* Command(int id) const;

    // Menus of the table's commands (an entry whose id has no action gets one with the entry's
    // text); each runs the update pass as it opens. The frame owns them.
    std::vector<QMenu*> BuildMenus(const std::vector<MenuDef>& menus);
    // The same menus in the menu bar (single-document frames; MDI frames hand them to SetMenu).
    void SetMenuBar(const std::vector<MenuDef>& menus);
    // A context menu of the table's commands, brought up to date before it is shown; the
    // caller owns it.
    QMenu* BuildContextMenu(const std::vector<MenuEntry>& entries, QWidget* parent);
    // A tool bar of the table's commands at the top, with the window id `id` (0xE800, the
    // standard tool bar's, by default).
    QToolBar* AddToolBar(const ToolBarDef& buttons, int id = kIdViewToolBar,
                         QSize icon_size = QSize(16, 16));
    // The standard status bar (window id 0xE801): its message pane shows the prompt of the
    // command under the pointer.
    QStatusBar* CreateStatusBar();
    // The lock indicators "CAP", "NUM" and "SCRL" (ids 0xE701 to 0xE703) after the panes the
    // program added: their place kept and their text greyed, as the lock states are not known
    // on every platform. A program whose status bar has only some of them names those.
    enum LockIndicator : int { kIdCapsLock = 0xE701, kIdNumLock = 0xE702, kIdScrollLock = 0xE703 };
    void AddLockIndicators(std::initializer_list<LockIndicator> indicators = {
                               kIdCapsLock, kIdNumLock, kIdScrollLock});
    // The View menu's "ToolBar" and "StatusBar" commands show and hide `tool_bar` and the
    // status bar; their check marks follow the bars.
    void AddBarToggles(QToolBar* tool_bar);
    // The same for a bar of the program's own in place of a QToolBar.
    void AddBarToggles(QWidget* tool_bar);

    // ---- the route

    // A command handled by the frame's owner (the application's commands), last in the route.
    void SetCommandHandler(int id, std::function<void()> handler);
    void SetUpdateHandler(int id, std::function<void(CmdUI&)> handler);
    // Routes the action's command when it triggers (once per action).
    void RouteAction(QAction* action);
    // Routes command `id`: the active targets, the frame's own commands, then the handlers.
    // False when nobody handled it.
    bool RouteCommand(int id);
    // Sets enabled and checked of every routed command action from the route. A command that no
    // target claims is enabled while the frame has an active target or when it has a handler.
    void UpdateCommandUI();
    // The same pass once the events waiting now are handled; several requests give one pass.
    void RequestCommandUpdate();

protected:
    // The targets before the frame: true when one handled the command or knows its state.
    virtual bool RouteToActive(int /*id*/) { return false; }
    virtual bool UpdateFromActive(CmdUI& /*ui*/) { return false; }
    // Whether a target is there that may handle commands it does not update.
    virtual bool HasActiveTarget() const { return false; }
    // The frame's own commands (the bar toggles here); a derived frame adds its own and calls
    // the base for the rest.
    virtual bool OnFrameCmdMsg(int id);
    virtual bool OnFrameUpdateCmdUI(CmdUI& ui);
    // The end of every update pass: the frame's own state (status bar panes).
    virtual void OnUpdateFrameUI() {}
    // After each key or click in the frame's windows the update pass runs once (as the idle
    // pass after input would): the tool bar follows the selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenu* FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);

    std::map<int, std::function<void()>> handlers_;
    std::map<int, std::function<void(CmdUI&)>> update_handlers_;
    QWidget* toggled_tool_bar_ = nullptr;
    bool update_pending_ = false;
};

}  // namespace platform::ui
