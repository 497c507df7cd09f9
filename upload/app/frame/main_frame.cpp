/*
 * Builds the main window in a fixed order, routes posted commands and winds the window down on
 * closing. The constructor has a placement chosen into m_create, then applies it and makes
 * commands, menus, tool bar and status bar; SetView adds the view later. The pane setters reach
 * their labels through Pane and do nothing when it gives null. Posted WM_COMMAND messages arrive
 * in event, which triggers the matching action or lets the document release its K7 engine. While a
 * close is in progress, m_bClosing turns away further ones.
 */
#include "upload/app/frame/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <utility>

#include "hosting/ui/hosted_frame.h"
#include "platform/paths.h"
#include "platform/ui/control_id.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"
#include "upload/app/core/settings_files.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"

namespace {

// The Win32 message number, defined here because no Windows header is included.
constexpr unsigned WM_COMMAND = 0x111;

}  // namespace

// The document is only borrowed: CSwdlApp owns it and deletes the frame first. PreCreateWindow
// must come before OnCreate, which reads the m_create it fills.
CMainFrame::CMainFrame(CSwdlDoc* document, const std::string& class_name) {
    SetDocument(document);
    setObjectName(platform::ui::FromUtf8(class_name));  // the guard's window class
    // The title is the first line of the template string.
    const std::string_view templ = ulmar::Strings().Text(ulmar::IDR_MAINFRAME);
    // Without a line break find gives npos, and substr then takes the whole text.
    setWindowTitle(platform::ui::FromUtf8(templ.substr(0, templ.find('\n'))));
    PreCreateWindow();
    OnCreate();
}

CMainFrame::~CMainFrame() = default;

CSwdlDoc* CMainFrame::Document() const {
    // The cast is unchecked and relies on the constructor accepting nothing but a CSwdlDoc; a null
    // document stays null, so callers test the result.
    return static_cast<CSwdlDoc*>(GetActiveDocument());
}

std::string CMainFrame::GetSettingsFilePath() {
    return ulmar::FindSettingsFile(platform::WindowsDir(), platform::ProgramDir(),
                                   ulmar::FrameSettingsDefaults());
}

int CMainFrame::CreateSettingsFile(const std::string& path) {
    return ulmar::CreateIniFile(path, ulmar::FrameSettingsDefaults()) ? 1 : 0;
}

void CMainFrame::PreCreateWindow() {
    const std::string settings = GetSettingsFilePath();
    // The default size stands in for the work area when Qt reports no primary screen.
    QRect work(0, 0, kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        work = screen->availableGeometry();
    const ulmar::CreateParams cs = ulmar::ChoosePlacement(settings, work.width(), work.height(),
                                                          {0, 0, kDefaultWidth, kDefaultHeight});
    m_create = cs;
    // The frame is caption-less: its window rectangle is its geometry.
    setGeometry(cs.x, cs.y, cs.cx, cs.cy);
}

void CMainFrame::OnCreate() {
    hosting::ui::SetHostedFrameStyle(*this);
    // Applied again after the style step, so that the chosen placement is what stands whatever
    // that step did to the geometry.
    setGeometry(m_create.x, m_create.y, m_create.cx, m_create.cy);
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    AddBarToggles(m_wndToolBar);
}

void CMainFrame::SetView(CSwdlView* view) {
    m_pView = view;
    // Qt's main window takes ownership of the view here and deletes a central widget it replaces;
    // m_pView is a plain pointer beside that.
    setCentralWidget(view);
    SetActiveView(view);
}

QLabel* CMainFrame::Pane(int id) const {
    return m_wndStatusBar ? platform::ui::Control<QLabel>(m_wndStatusBar, id) : nullptr;
}

void CMainFrame::SetPaneInfo(int id, bool borders, int width) {
    QLabel* pane = Pane(id);
    if (!pane) return;
    pane->setFrameShape(borders ? QFrame::Panel : QFrame::NoFrame);
    pane->setFrameShadow(QFrame::Sunken);
    // This is a minimum, not a fixed width: 120 still lets a longer text widen the pane, while 0
    // or a negative value removes the limit.
    if (width > 0) {
        pane->setMinimumWidth(width);
    } else {
        pane->setMinimumWidth(0);
    }
}

void CMainFrame::SetPaneText(int id, const std::string& text) {
    // Instrument names arrive as byte text, unlike the string table's UTF-8 in SetPaneString, so
    // the two conversions must not be swapped.
    if (QLabel* pane = Pane(id)) pane->setText(platform::ui::FromBytes(text));
}

void CMainFrame::SetPaneString(int id, unsigned string_id) {
    if (QLabel* pane = Pane(id))
        pane->setText(platform::ui::FromUtf8(ulmar::Strings().Text(string_id)));
}

void CMainFrame::CreateStatusBar() {
    m_wndStatusBar = DocumentFrame::CreateStatusBar();
    // The message pane is the bar itself; then the program's two panes and the lock indicators.
    for (const auto& [id, text] :
         {std::pair{ulmar::ID_INDICATOR_INSTRUMENT, ulmar::IDS_PANE_INSTRUMENT},
          std::pair{ulmar::ID_INDICATOR_MAKER, ulmar::IDS_PANE_MAKER}}) {
        // The id set here is what Pane later searches for.
        auto* pane = platform::ui::WithId(new QLabel(m_wndStatusBar), id);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setText(platform::ui::FromUtf8(ulmar::Strings().Text(text)));
        m_wndStatusBar->addPermanentWidget(pane);
    }
    AddLockIndicators();
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == platform::ui::PostedMessage::TypeOf(WM_COMMAND)) {
        const auto* message = static_cast<platform::ui::PostedMessage*>(event);
        // The command id is the low 16 bits of wparam: 0x000107EA gives 0x07EA, which is 2026.
        const int id = int(message->wparam() & 0xFFFF);
        if (id == ulmar::ID_K7_TRANSFER_DONE) {
            if (CSwdlDoc* doc = Document()) doc->OnK7TransferDone();
        } else if (QAction* action = Command(id)) {
            // A command that is disabled when its message arrives is dropped, not kept for later.
            if (action->isEnabled()) action->trigger();
        }
        // The message counts as handled even when no command has the id, so it does not reach the
        // base class.
        return true;
    }
    return DocumentFrame::event(event);
}

void CMainFrame::OnClose() {
    // A running K7 worker is cancelled and awaited before anything else goes.
    if (CSwdlDoc* doc = Document()) doc->StopK7Worker();
    ulmar::FramePlacement placement;
    // The stored style is 2 for maximized, 1 for minimized and 0 for normal, with maximized tested
    // first.
    placement.style = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    const QRect r = geometry();
    placement.left = r.left();
    placement.top = r.top();
    // QRect::right() is left + width - 1, so the edge is computed instead: left 100 and width 640
    // store 740, not 739.
    placement.right = r.left() + r.width();
    placement.bottom = r.top() + r.height();
    ulmar::StorePlacement(GetSettingsFilePath(), placement);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A second close while the first waits for the K7 worker (events flow meanwhile) waits
    // for the first.
    if (m_bClosing) {
        event->ignore();
        return;
    }
    m_bClosing = true;
    OnClose();
    // Cleared before the base class decides, so that a close it refuses can be tried again.
    m_bClosing = false;
    DocumentFrame::closeEvent(event);
    // A tool window is not the application's last window in Qt's sense: end the program here.
    if (event->isAccepted()) QCoreApplication::quit();
}
