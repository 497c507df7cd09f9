#include "pointlist_editor/app/frame/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <map>

#include "hosting/close_hook.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/ui/control_id.h"
#include "pointlist_editor/app/frame/menus.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/ostrin_icon.h"

namespace {

QString MenuText(const char* text) {
    const QString all = QString::fromUtf8(text);
    const qsizetype tab = all.indexOf(QLatin1Char('\t'));
    return tab < 0 ? all : all.left(tab);  // the key shows from the accelerator
}

QString Title() {
    return QString::fromUtf8(ostrin::Text(ostrin::IDR_MAINFRAME).data());
}

}  // namespace

CMainFrame::CMainFrame() : MdiFrame(kIdResource) {
    // WM_CREATE: the hosted frame style first, then the bars.
    hosting::ui::SetHostedFrameStyle(*this);
    setObjectName(platform::ui::ControlName(kIdResource));
    menuBar()->setNativeMenuBar(false);
    CreateCommands();
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
    setWindowTitle(Title());
    resize(900, 650);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::NewCommand(int id, const QString& text) {
    if (QAction* known = Command(id)) {
        if (known->text().isEmpty() && !text.isEmpty()) known->setText(text);
        return known;
    }
    auto* action = platform::ui::WithId(new QAction(text, this), id);
    action->setIcon(ostrin_app::ButtonIcon(id));
    addAction(action);  // accelerators work wherever the focus is in the window
    RouteAction(action);
    return action;
}

void CMainFrame::CreateCommands() {
    for (const auto* menus : {&ostrin_frames::MainMenu(), &ostrin_frames::PointListMenu()})
        for (const ostrin_frames::Menu& menu : *menus)
            for (const ostrin_frames::MenuItem& item : menu.items)
                if (item.id > 0) NewCommand(item.id, MenuText(item.text));
    std::map<int, QList<QKeySequence>> keys;
    for (const ostrin_frames::Accelerator& key : ostrin_frames::Accelerators())
        keys[key.id].push_back(QKeySequence(QString::fromUtf8(key.keys)));
    for (const auto& [id, sequences] : keys) NewCommand(id, QString())->setShortcuts(sequences);
    for (int id : {kIdToolBar, kIdStatusBar}) Command(id)->setCheckable(true);
    SetCommandHandler(kIdToolBar, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
    SetUpdateHandler(kIdToolBar, [this](platform::ui::CmdUI& ui) {
        ui.SetCheck(m_wndToolBar->isVisibleTo(this));
    });
    SetCommandHandler(kIdStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetUpdateHandler(kIdStatusBar, [this](platform::ui::CmdUI& ui) {
        ui.SetCheck(statusBar()->isVisibleTo(this));
    });
    // Undo has no handler: it stays greyed.
    SetUpdateHandler(57643, [](platform::ui::CmdUI& ui) { ui.Enable(false); });
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(platform::ui::ControlName(kIdToolBar));
    m_wndToolBar->setIconSize(QSize(16, 16));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ostrin_frames::ToolBarButtons()) {
        if (id == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(NewCommand(id, QString()));
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(platform::ui::ControlName(kIdStatusBar));
    m_panes[0] = new QLabel(bar);
    bar->addWidget(m_panes[0], 1);
    const int ids[] = {0, kIdUnitPane, kIdResolutionPane, kIdCapsPane};
    for (int i = 1; i < 4; ++i) {
        m_panes[i] = platform::ui::WithId(new QLabel(bar), ids[i]);
        bar->addPermanentWidget(m_panes[i]);
    }
    m_panes[3]->setMinimumWidth(m_panes[3]->fontMetrics().horizontalAdvance(QStringLiteral("CAP")) +
                                8);
    // The two panes' commands are always enabled.
    for (int id : {kIdUnitPane, kIdResolutionPane})
        SetUpdateHandler(id, [](platform::ui::CmdUI& ui) { ui.Enable(); });
}

void CMainFrame::CreateMenus() {
    const auto build = [this](const std::vector<ostrin_frames::Menu>& menus) {
        std::vector<QMenu*> popups;
        for (const ostrin_frames::Menu& menu : menus) {
            auto* popup = new QMenu(QString::fromUtf8(menu.title), this);
            for (const ostrin_frames::MenuItem& item : menu.items) {
                if (item.id == 0)
                    popup->addSeparator();
                else
                    popup->addAction(Command(item.id));
            }
            popups.push_back(popup);
        }
        return popups;
    };
    SetMenu(128, build(ostrin_frames::MainMenu()));
    SetMenu(129, build(ostrin_frames::PointListMenu()));
}

QLabel* CMainFrame::StatusPane(int index) const {
    return index >= 0 && index < 4 ? m_panes[index] : nullptr;
}

void CMainFrame::SetPaneText(int index, const QString& text, int width) {
    QLabel* pane = StatusPane(index);
    if (!pane) return;
    pane->setMinimumWidth(width + 8);
    pane->setText(text);
}

void CMainFrame::changeEvent(QEvent* event) {
    MdiFrame::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange) return;
    if (windowTitle() != Title()) setWindowTitle(Title());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    bool closed = false;
    MainFrameCloseHook([&] {
        MdiFrame::closeEvent(event);
        closed = event->isAccepted();
    });
    if (closed) QCoreApplication::quit();
}
