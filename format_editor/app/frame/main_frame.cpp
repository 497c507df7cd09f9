#include "format_editor/app/frame/main_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "format_editor/app/frame/main_commands.h"
#include "format_editor/app/rosmet_app.h"
#include "format_editor/model/format_editor_strings.h"
#include "hosting/close_hook.h"
#include "hosting/ui/hosted_frame.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

namespace {

QString Text(unsigned id) {
    return platform::ui::FromUtf8(rosmet::Strings().Text(id));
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
    AddCommands(rosmet_frames::Commands(), rosmet::Strings());
    SetMenu(kIdResource, BuildMenus(rosmet_frames::MainMenu()));
    // A document template's id names its menu.
    SetMenu(CROSMETApp::kFormatTemplateId, BuildMenus(rosmet_frames::FormatMenu()));
    SetMenu(CROSMETApp::kPreviewTemplateId, BuildMenus(rosmet_frames::PreviewMenu()));
    m_wndToolBar = AddToolBar(rosmet_frames::MainToolBar());
    CreateStatusBar();
    AddBarToggles(m_wndToolBar);
    // The title never shows the active document's name.
    setWindowTitle(Text(rosmet::IDS_APP_TITLE));
    UpdateCommandUI();
}

void CMainFrame::CreateStatusBar() {
    // The message pane (the status bar's own message: a command's prompt), pane 1 stretching,
    // then the lock indicators.
    QStatusBar* bar = MdiFrame::CreateStatusBar();
    m_wndCategoryPane =
        platform::ui::WithId(new QLabel(Text(rosmet::IDS_NO_CATEGORY), bar), kIdCategoryPane);
    bar->addPermanentWidget(m_wndCategoryPane, 1);
    AddLockIndicators();
}

QString CMainFrame::CategoryText() const {
    return m_wndCategoryPane->text();
}

void CMainFrame::SetCategoryText(const QString& text) {
    if (m_wndCategoryPane->text() != text) m_wndCategoryPane->setText(text);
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
