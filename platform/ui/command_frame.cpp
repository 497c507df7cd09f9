/*
 * Turns command tables into actions, menus and bars, and keeps their state in step with the
 * program. Ids are stored as object names, and Command finds actions by them, so AddCommands has
 * to run before the calls that build menus and bars or set toggles. A triggered action goes
 * through RouteCommand and then requests an update pass; that pass asks the same chain of targets,
 * frame and handlers for each routed action's state. Input in the window and newly set handlers
 * request passes too, and update_pending_ merges those requests.
 */
#include "platform/ui/command_frame.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <utility>

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {

namespace {

// Marks an action whose trigger is already connected. RouteAction reads it to connect only once,
// and UpdateCommandUI to leave other actions alone.
constexpr const char* kRoutedProperty = "suiteRoutedCommand";

// "Ctrl+C;Ctrl+Ins" gives two sequences; a null shortcut gives none, and empty parts are dropped.
QList<QKeySequence> KeysOf(const char* shortcut) {
    QList<QKeySequence> keys;
    if (!shortcut) return keys;
    for (const QString& part : QString::fromUtf8(shortcut).split(QLatin1Char(';'))) {
        const QKeySequence key(part.trimmed());
        if (!key.isEmpty()) keys << key;
    }
    return keys;
}

}  // namespace

CommandFrame::CommandFrame(QWidget* parent) : QMainWindow(parent) {
    // Installed on the application because key and mouse events go to the child widgets, not to
    // the frame. eventFilter narrows them down to this window again.
    qApp->installEventFilter(this);
}

CommandFrame::~CommandFrame() = default;

void CommandFrame::AddCommands(std::span<const CommandDef> commands,
                               const platform::StringTable& strings) {
    for (const CommandDef& c : commands) {
        if (Command(c.id)) continue;
        auto* action = WithId(new QAction(FromUtf8(c.text ? c.text : ""), this), c.id);
        // The prompt goes to the status bar; the part after "\n" is the tool tip.
        const std::string_view prompt = strings.Text(unsigned(c.id));
        // Without a newline the whole prompt becomes the status tip, and the tool tip stays the
        // one Qt derives from the text.
        const size_t newline = prompt.find('\n');
        action->setStatusTip(FromUtf8(prompt.substr(0, newline)));
        if (newline != std::string_view::npos)
            action->setToolTip(FromUtf8(prompt.substr(newline + 1)));
        const QList<QKeySequence> keys = KeysOf(c.shortcut);
        if (!keys.isEmpty()) {
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        if (c.glyph) action->setIcon(c.glyph());
        action->setCheckable(c.checkable);
        addAction(action);  // its keys work wherever the focus is in the window
        // Has to follow WithId, as RouteAction reads the id from the object name.
        RouteAction(action);
    }
}

QAction* CommandFrame::Command(int id) const {
    // The search is recursive, so it can also find an entry that FillMenu made in one of the
    // frame's menus for an id outside the table.
    return findChild<QAction*>(ControlName(id));
}

QMenu* CommandFrame::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (entry.id == kSeparator) {
            menu->addSeparator();
        } else if (entry.id == kPopup) {
            FillMenu(menu->addMenu(FromUtf8(entry.text ? entry.text : "")), entry.entries);
        } else if (QAction* action = Command(entry.id); action && !entry.text) {
            menu->addAction(action);
        } else {
            // An entry of its own text (the same command under another name in this menu).
            auto* own = WithId(new QAction(FromUtf8(entry.text ? entry.text : ""), menu), entry.id);
            // Status tip, icon and checkability are copied once, here; the update pass sets the
            // enabled and checked states later. The keys stay with the table's action alone, as Qt
            // treats one shortcut on two actions of a window as ambiguous.
            if (action) {
                own->setStatusTip(action->statusTip());
                own->setIcon(action->icon());
                own->setCheckable(action->isCheckable());
            }
            menu->addAction(own);
            RouteAction(own);
        }
    }
    return menu;
}

std::vector<QMenu*> CommandFrame::BuildMenus(const std::vector<MenuDef>& menus) {
    std::vector<QMenu*> popups;
    for (const MenuDef& def : menus) {
        auto* menu = new QMenu(FromUtf8(def.title), this);
        FillMenu(menu, def.entries);
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        // Run after FillMenu, when the popups exist; findChildren reaches nested ones at any
        // depth.
        for (QMenu* sub : menu->findChildren<QMenu*>())
            connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        popups.push_back(menu);
    }
    return popups;
}

void CommandFrame::SetMenuBar(const std::vector<MenuDef>& menus) {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);  // the launcher hosts the window with its menu
    bar->clear();
    for (QMenu* menu : BuildMenus(menus)) bar->addMenu(menu);
}

QMenu* CommandFrame::BuildContextMenu(const std::vector<MenuEntry>& entries, QWidget* parent) {
    auto* menu = new QMenu(parent);
    FillMenu(menu, entries);
    // The pass walks the frame's descendants, so entries with their own text are refreshed only
    // when `parent` lies within the frame.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    return menu;
}

QToolBar* CommandFrame::AddToolBar(const ToolBarDef& buttons, int id, QSize icon_size) {
    auto* bar = WithId(new QToolBar(this), id);
    bar->setIconSize(icon_size);
    bar->setMovable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    // An id without an action is skipped here, whereas FillMenu makes an entry for it.
    for (const int button : buttons) {
        if (button == kSeparator) {
            bar->addSeparator();
        } else if (QAction* action = Command(button)) {
            bar->addAction(action);
        }
    }
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

QStatusBar* CommandFrame::CreateStatusBar() {
    // statusBar() creates the bar on the first call and returns the same one afterwards, so
    // AddLockIndicators can follow an earlier CreateStatusBar.
    QStatusBar* bar = statusBar();
    bar->setObjectName(ControlName(kIdViewStatusBar));
    return bar;
}

void CommandFrame::AddLockIndicators(std::initializer_list<LockIndicator> indicators) {
    QStatusBar* bar = CreateStatusBar();
    for (const LockIndicator id : indicators) {
        const char* text = id == kIdCapsLock ? "CAP" : id == kIdNumLock ? "NUM" : "SCRL";
        auto* pane = WithId(new QLabel(QString::fromLatin1(text), bar), id);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setEnabled(false);
        // Permanent widgets are not covered by the temporary messages that show the prompts.
        bar->addPermanentWidget(pane);
    }
}

void CommandFrame::AddBarToggles(QToolBar* tool_bar) {
    // The cast selects the QWidget overload; without it this function would call itself without
    // end.
    AddBarToggles(static_cast<QWidget*>(tool_bar));
}

void CommandFrame::AddBarToggles(QWidget* tool_bar) {
    // While this is null the frame claims neither toggle, not even the status bar's. The bar is
    // not owned and must outlive its use by the commands and update passes.
    toggled_tool_bar_ = tool_bar;
    for (const int id : {int(kIdViewToolBar), int(kIdViewStatusBar)})
        if (QAction* action = Command(id)) action->setCheckable(true);
    RequestCommandUpdate();
}

bool CommandFrame::OnFrameCmdMsg(int id) {
    if (id == kIdViewToolBar && toggled_tool_bar_) {
        // isHidden tells whether the bar itself was hidden; isVisible would also be false while
        // the frame is not shown.
        toggled_tool_bar_->setHidden(!toggled_tool_bar_->isHidden());
        return true;
    }
    if (id == kIdViewStatusBar && toggled_tool_bar_) {
        statusBar()->setHidden(!statusBar()->isHidden());
        return true;
    }
    return false;
}

bool CommandFrame::OnFrameUpdateCmdUI(CmdUI& ui) {
    if (ui.id == kIdViewToolBar && toggled_tool_bar_) {
        ui.Enable();
        ui.SetCheck(!toggled_tool_bar_->isHidden());
        return true;
    }
    if (ui.id == kIdViewStatusBar && toggled_tool_bar_) {
        ui.Enable();
        ui.SetCheck(!statusBar()->isHidden());
        return true;
    }
    return false;
}

void CommandFrame::SetCommandHandler(int id, std::function<void()> handler) {
    handlers_[id] = std::move(handler);
    RequestCommandUpdate();
}

void CommandFrame::SetUpdateHandler(int id, std::function<void(CmdUI&)> handler) {
    update_handlers_[id] = std::move(handler);
    RequestCommandUpdate();
}

void CommandFrame::RouteAction(QAction* action) {
    const int id = ControlId(action);
    // An id of 0 means the name is no number, so there is nothing to route. A second connection
    // would run the command twice per trigger.
    if (id == 0 || action->property(kRoutedProperty).toBool()) return;
    action->setProperty(kRoutedProperty, true);
    connect(action, &QAction::triggered, this, [this, id] {
        RouteCommand(id);
        RequestCommandUpdate();  // what the command changed shows in the states
    });
}

bool CommandFrame::RouteCommand(int id) {
    if (RouteToActive(id)) return true;
    if (OnFrameCmdMsg(id)) return true;
    const auto it = handlers_.find(id);
    // An empty function counts as no handler, as calling it would throw.
    if (it == handlers_.end() || !it->second) return false;
    // A handler may replace itself: run a copy.
    const std::function<void()> handler = it->second;
    handler();
    return true;
}

void CommandFrame::RequestCommandUpdate() {
    if (update_pending_) return;
    update_pending_ = true;
    // A zero timer fires once control is back in the event loop, so the pass sees the result of
    // the work in progress.
    QTimer::singleShot(0, this, [this] {
        update_pending_ = false;
        UpdateCommandUI();
    });
}

void CommandFrame::UpdateCommandUI() {
    // Cleared before the walk, so a request made by a target during the pass schedules another
    // one.
    update_pending_ = false;
    for (QAction* action : findChildren<QAction*>()) {
        // Only the commands of the route: an action a frame wires by itself keeps its state.
        const int id = ControlId(action);
        if (id == 0 || !action->property(kRoutedProperty).toBool()) continue;
        CmdUI ui;
        ui.id = id;
        // Starts from the present mark, so a target that calls only Enable leaves the mark as it
        // was. Likewise, one that calls only SetCheck leaves the command enabled, the default.
        ui.checked = action->isChecked();
        // The return values decide who claimed the command; ui.handled is not read here. The first
        // claim ends the search, and an update handler counts as a claim whatever it sets.
        bool handled = UpdateFromActive(ui);
        if (!handled) handled = OnFrameUpdateCmdUI(ui);
        if (!handled) {
            if (const auto it = update_handlers_.find(id); it != update_handlers_.end()) {
                it->second(ui);
                handled = true;
            }
        }
        // A command nobody claims is available where a target may handle it or the frame's
        // owner does.
        if (!handled) ui.enabled = HasActiveTarget() || handlers_.count(id) > 0;
        action->setEnabled(ui.enabled);
        // setChecked emits toggled but not triggered, so the pass does not route the command.
        if (action->isCheckable()) action->setChecked(ui.checked);
    }
    OnUpdateFrameUI();
}

bool CommandFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter runs before the widget gets the event, so the pass is only requested; run
        // here, it would show the state from before the input. isAncestorOf stops at window
        // boundaries, which leaves out separate dialogs.
        if (widget && (widget == this || isAncestorOf(widget))) RequestCommandUpdate();
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace platform::ui
