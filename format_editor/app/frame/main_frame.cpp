#include "format_editor/app/frame/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "format_editor/app/frame/button_icons.h"
#include "format_editor/app/frame/menus.h"
#include "format_editor/model/format_editor_strings.h"
#include "hosting/close_hook.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/ui/control_id.h"

namespace {

QString Text(unsigned id) {
    const std::string_view text = rosmet::Strings().Text(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The prompt (status bar) and tool tip halves of a command's string.
void SetCommandTexts(QAction* action, unsigned id) {
    const QString text = Text(id);
    if (text.isEmpty()) return;
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    action->setStatusTip(cut < 0 ? text : text.left(cut));
    if (cut >= 0) action->setToolTip(text.mid(cut + 1));
}

QString MenuText(const char* text) {
    const QString all = QString::fromUtf8(text);
    const qsizetype tab = all.indexOf(QLatin1Char('\t'));
    return tab < 0 ? all : all.left(tab);  // the key shows from the accelerator
}

}  // namespace

CMainFrame::CMainFrame() : MdiFrame(kIdResource) {
    OnCreate();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::OnCreate() {
    // A caption-less tool window before anything else.
    hosting::ui::SetHostedFrameStyle(*this);
    setObjectName(platform::ui::ControlName(kIdResource));
    menuBar()->setNativeMenuBar(false);  // the launcher hosts the window with its menu
    CreateCommands();
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
    // The title never shows the active document's name.
    setWindowTitle(Text(rosmet::IDS_APP_TITLE));
    UpdateCommandUI();
}

QAction* CMainFrame::NewCommand(int id, const QString& text) {
    if (QAction* known = Command(id)) return known;
    auto* action = platform::ui::WithId(new QAction(text, this), id);
    SetCommandTexts(action, static_cast<unsigned>(id));
    action->setIcon(rosmet_frames::ButtonIcon(id));
    addAction(action);  // accelerators work wherever the focus is in the window
    RouteAction(action);
    return action;
}

void CMainFrame::CreateCommands() {
    for (const auto* menus : {&rosmet_frames::MainMenu(), &rosmet_frames::FormatMenu(),
                              &rosmet_frames::PreviewMenu()}) {
        for (const rosmet_frames::Menu& menu : *menus) {
            for (const rosmet_frames::MenuItem& item : menu.items) {
                if (item.id > 0) NewCommand(item.id, MenuText(item.text));
                for (const rosmet_frames::MenuItem& sub : item.popup)
                    if (sub.id > 0) NewCommand(sub.id, MenuText(sub.text));
            }
        }
    }
    for (const rosmet_frames::Accelerator& key : rosmet_frames::Accelerators()) {
        NewCommand(key.id, QString())->setShortcut(QKeySequence(QString::fromUtf8(key.keys)));
    }
    for (int id : {kIdToolBar, kIdStatusBar}) Command(id)->setCheckable(true);
    SetCommandHandler(kIdToolBar, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
    SetUpdateHandler(kIdToolBar, [this](platform::ui::CmdUI& ui) {
        ui.SetCheck(m_wndToolBar->isVisibleTo(this));
    });
    SetCommandHandler(kIdStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetUpdateHandler(kIdStatusBar, [this](platform::ui::CmdUI& ui) {
        ui.SetCheck(statusBar()->isVisibleTo(this));
    });
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(platform::ui::ControlName(kIdToolBar));
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : rosmet_frames::MainToolBarButtons()) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
        } else {
            m_wndToolBar->addAction(NewCommand(id, QString()));
        }
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(platform::ui::ControlName(kIdStatusBar));
    // Pane 0 is the message pane (the status bar's own message); panes 1 to 4 the indicators.
    m_panes[0] = new QLabel(bar);
    bar->addWidget(m_panes[0]);
    const char* sizing[] = {nullptr, nullptr, "CAP", "NUM", "SCRL"};
    const int ids[] = {0, kIdCategoryPane, 59137, 59138, 59139};
    for (int i = 1; i < 5; ++i) {
        m_panes[i] = platform::ui::WithId(new QLabel(bar), ids[i]);
        if (i == 1) {
            m_panes[i]->setText(Text(rosmet::IDS_NO_CATEGORY));
            bar->addPermanentWidget(m_panes[i], 1);  // stretches
        } else {
            m_panes[i]->setMinimumWidth(
                m_panes[i]->fontMetrics().horizontalAdvance(QString::fromLatin1(sizing[i])) + 8);
            bar->addPermanentWidget(m_panes[i]);
        }
    }
}

void CMainFrame::CreateMenus() {
    const auto build = [this](const std::vector<rosmet_frames::Menu>& menus) {
        std::vector<QMenu*> popups;
        for (const rosmet_frames::Menu& menu : menus) {
            auto* popup = new QMenu(QString::fromUtf8(menu.title), this);
            for (const rosmet_frames::MenuItem& item : menu.items) {
                if (item.id == 0) {
                    popup->addSeparator();
                } else if (!item.popup.empty()) {
                    QMenu* sub = popup->addMenu(QString::fromUtf8(item.text));
                    for (const rosmet_frames::MenuItem& entry : item.popup)
                        sub->addAction(Command(entry.id));
                } else {
                    popup->addAction(Command(item.id));
                }
            }
            popups.push_back(popup);
        }
        return popups;
    };
    SetMenu(128, build(rosmet_frames::MainMenu()));
    SetMenu(129, build(rosmet_frames::FormatMenu()));
    SetMenu(134, build(rosmet_frames::PreviewMenu()));
}

QLabel* CMainFrame::StatusPane(int index) const {
    return index >= 0 && index < 5 ? m_panes[index] : nullptr;
}

QString CMainFrame::CategoryText() const {
    return m_panes[1]->text();
}

void CMainFrame::SetCategoryText(const QString& text) {
    if (m_panes[1]->text() != text) m_panes[1]->setText(text);
}

void CMainFrame::OnUpdateFrameUI() {
    // A format document frame keeps pane 1 itself.
    if (platform::ui::MdiChildFrame* child = MDIGetActive()) {
        platform::ui::CmdUI ui;
        ui.id = kIdCategoryPane;
        if (child->OnUpdateCmdUI(ui)) return;
    }
    OnUpdateCategoryPane();
}

void CMainFrame::OnUpdateCategoryPane() {
    SetCategoryText(Text(rosmet::IDS_NO_CATEGORY));
}

void CMainFrame::changeEvent(QEvent* event) {
    MdiFrame::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange) return;
    const QString title = Text(rosmet::IDS_APP_TITLE);
    if (windowTitle() != title) setWindowTitle(title);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The launcher waits while the documents are asked; the frame may be gone afterwards, so
    // nothing of it is touched after the hook.
    bool closed = false;
    MainFrameCloseHook([&] {
        MdiFrame::closeEvent(event);
        closed = event->isAccepted();
    });
    // A tool window is not the application's last window in Qt's sense: end the program here.
    if (closed) QCoreApplication::quit();
}
