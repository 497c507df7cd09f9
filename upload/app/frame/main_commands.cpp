// The program's command set: every command a QAction named by its id, with its status-bar
// prompt and tool tip from the string table; the main menu, the tool bar and the accelerators.
#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/frame/tool_bar_icons.h"
#include "upload/app/ulmar_strings.h"

namespace {

struct CommandDef {
    int id;
    const char* text;  // the menu text, without the accelerator
    const char* shortcut;
};

constexpr CommandDef kCommands[] = {
    {ulmar::ID_FILE_OPEN, "transfer files", "Ctrl+T"},
    {ulmar::ID_VIEW_APPLICATION, "view application and system", "Ctrl+V"},
    {ulmar::ID_SAVE_CONFIGURATION, "Save configuration ", nullptr},
    {ulmar::ID_DELETE_APPLICATION, "delete application", nullptr},
    {ulmar::ID_DELETE_SYSTEM_LANGUAGE, "delete system language", nullptr},
    {ulmar::ID_MEMORY_MANAGEMENT, "memory management", nullptr},
    {ulmar::ID_OFFLINE_MODE, "offline mode", nullptr},
    {ulmar::ID_VIEW_TOOLBAR, "ToolBar", nullptr},
    {ulmar::ID_VIEW_STATUS_BAR, "StatusBar", nullptr},
    {ulmar::ID_PORT_SETTINGS, "port settings", nullptr},
    {ulmar::ID_APP_ABOUT, "About...", nullptr},
};

// Tool-bar buttons, in their order; no separators.
constexpr int kToolBarButtons[] = {
    ulmar::ID_FILE_OPEN,          ulmar::ID_VIEW_APPLICATION,
    ulmar::ID_DELETE_APPLICATION, ulmar::ID_DELETE_SYSTEM_LANGUAGE,
    ulmar::ID_MEMORY_MANAGEMENT,  ulmar::ID_OFFLINE_MODE,
    ulmar::ID_PORT_SETTINGS,      ulmar::ID_APP_ABOUT,
};

}  // namespace

void CMainFrame::CreateCommands() {
    for (const CommandDef& c : kCommands) {
        auto* action = new QAction(QString::fromLatin1(c.text), this);
        action->setObjectName(platform::ui::ControlName(c.id));
        // The prompt goes to the status bar; the part after "\n" is the tool tip.
        const std::string_view prompt = ulmar::Strings().Text(unsigned(c.id));
        const size_t newline = prompt.find('\n');
        action->setStatusTip(platform::ui::FromUtf8(prompt.substr(0, newline)));
        if (newline != std::string_view::npos)
            action->setToolTip(platform::ui::FromUtf8(prompt.substr(newline + 1)));
        if (c.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const QIcon icon = ulmar::ToolBarIcon(c.id);
        if (!icon.isNull()) action->setIcon(icon);
        addAction(action);  // accelerators work with the menu bar hidden as well
    }
    QAction* tool_bar = Command(ulmar::ID_VIEW_TOOLBAR);
    QAction* status_bar = Command(ulmar::ID_VIEW_STATUS_BAR);
    tool_bar->setCheckable(true);
    tool_bar->setChecked(true);
    status_bar->setCheckable(true);
    status_bar->setChecked(true);
    connect(tool_bar, &QAction::toggled, this, [this](bool on) {
        if (m_wndToolBar) m_wndToolBar->setVisible(on);
    });
    connect(status_bar, &QAction::toggled, this, [this](bool on) {
        if (m_wndStatusBar) m_wndStatusBar->setVisible(on);
    });
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    const auto add = [this](QMenu* menu, int id) { menu->addAction(Command(id)); };
    QMenu* apply = bar->addMenu(QStringLiteral("Apply"));
    add(apply, ulmar::ID_FILE_OPEN);
    add(apply, ulmar::ID_VIEW_APPLICATION);
    apply->addSeparator();
    add(apply, ulmar::ID_SAVE_CONFIGURATION);
    apply->addSeparator();
    add(apply, ulmar::ID_DELETE_APPLICATION);
    add(apply, ulmar::ID_DELETE_SYSTEM_LANGUAGE);
    apply->addSeparator();
    add(apply, ulmar::ID_MEMORY_MANAGEMENT);
    add(apply, ulmar::ID_OFFLINE_MODE);
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    add(view, ulmar::ID_VIEW_TOOLBAR);
    add(view, ulmar::ID_VIEW_STATUS_BAR);
    QMenu* instrument = bar->addMenu(QStringLiteral("instrument"));
    add(instrument, ulmar::ID_PORT_SETTINGS);
    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    add(help, ulmar::ID_APP_ABOUT);
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(platform::ui::ControlName(0xE800));
    m_wndToolBar->setIconSize(ulmar::kToolBarButtonSize);
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const int id : kToolBarButtons) m_wndToolBar->addAction(Command(id));
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}
