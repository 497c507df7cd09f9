#include "pointlist_editor/app/frame/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include "hosting/close_hook.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "pointlist_editor/app/logic/command_ids.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"

namespace {

QString Title() {
    return platform::ui::FromUtf8(ostrin::Text(ostrin::IDR_MAINFRAME));
}

}  // namespace

CMainFrame::CMainFrame() : MdiFrame(ostrin::IDR_MAINFRAME_MENU) {
    // WM_CREATE: the hosted frame style first, then the bars.
    hosting::ui::SetHostedFrameStyle(*this);
    setObjectName(platform::ui::ControlName(kIdResource));
    CreateCommands();
    CreateToolBar();
    CreateStatusBar();
    AddBarToggles(m_wndToolBar);
    CreateMenus();
    setWindowTitle(Title());
    resize(900, 650);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = MdiFrame::CreateStatusBar();
    // The message pane is the bar itself; then the unit, the resolution and caps lock. The two
    // panes' commands are always enabled: their labels are.
    for (const int id : {ostrin::ID_INDICATOR_UNIT, ostrin::ID_INDICATOR_RESOLUTION})
        bar->addPermanentWidget(platform::ui::WithId(new QLabel(bar), id));
    AddLockIndicators({kIdCapsLock});
}

QLabel* CMainFrame::Pane(int id) const {
    if (id != ostrin::ID_INDICATOR_UNIT && id != ostrin::ID_INDICATOR_RESOLUTION) return nullptr;
    return platform::ui::Control<QLabel>(statusBar(), id);
}

void CMainFrame::SetPaneText(int id, const QString& text, int width) {
    QLabel* pane = Pane(id);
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
    // A tool window is not the application's last window in Qt's sense: end the program here.
    if (closed) QCoreApplication::quit();
}
