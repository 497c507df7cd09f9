#include "upload/app/swdl_app.h"

#include "hosting/active_bracket.h"
#include "hosting/ui/about_command.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "upload/app/core/command_line.h"
#include "upload/app/engine_link/qt_engine_host.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/frame/tool_bar_icons.h"
#include "upload/app/swdl_doc.h"
#include "upload/app/ulmar_strings.h"
#include "upload/app/view/swdl_view.h"

namespace {

CSwdlApp* g_app = nullptr;

constexpr char kProfileKey[] = "Tervik\\Sondrix";
constexpr char kProfileName[] = "ULMAR.INI";

}  // namespace

CSwdlApp::CSwdlApp() {
    g_app = this;
}

CSwdlApp::~CSwdlApp() {
    if (engine_host_ && ulmar::CurrentEngineHost() == engine_host_.get())
        ulmar::SetEngineHost(nullptr);
    delete m_pFrame.data();  // the view goes with its frame, before the document
    m_pDocument.reset();
    if (g_app == this) g_app = nullptr;
}

CSwdlApp* CSwdlApp::Get() {
    return g_app;
}

CMainFrame* CSwdlApp::MainFrame() const {
    return m_pFrame.data();
}

CSwdlView* CSwdlApp::View() const {
    return m_pFrame ? m_pFrame->GetActiveView() : nullptr;
}

int CSwdlApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
}

bool CSwdlApp::InitInstance(int& argc, char** argv) {
    // 1. Only the launcher starts the program; without its argument it ends without a word.
    if (!m_start.ReadCommandLine(argc, argv)) return false;
    const ulmar::CommandLine command_line = ulmar::ParseCommandLine(m_start.Arguments());
    // The application (a test's own keeps its boxes) with the process locale (step 3: the
    // user's, but "C" for numbers) and the icon; the program ends when its frame has closed.
    m_start.MakeApplication(ulmar::ProgramIcon);

    // 2. One instance; a second start raises the first one's frame. Its "SingleInstance"
    // values go to the default profile ini, before the profile is set below.
    if (!m_start.RunGuard(ulmar::Strings(), ulmar::IDR_MAINFRAME,
                          CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;

    // 4, 5. Qt's widgets need no control container, and the framework's recent-file list has
    // nothing to remember in a program that opens no files.
    // 6. The user profile.
    platform::AppProfile::SetCurrent(platform::AppProfile(kProfileKey, kProfileName));

    // 7.
    m_strInstrumentName = "NoInstrument";
    m_strInstrumentNumber.clear();
    m_strInstrumentType = "NoInstrument";

    // 8, 9. The one document with its frame and view: the frame first (it creates the settings
    // file on a first start), then the document, then the view's initial update.
    m_pDocument = std::make_unique<CSwdlDoc>();
    m_pFrame = new CMainFrame(m_pDocument.get(), Guard().GetWindowClassName());
    m_pFrame->setWindowIcon(ulmar::ProgramIcon());
    auto* view = new CSwdlView(m_pFrame);
    view->AttachDocument(m_pDocument.get());
    m_pFrame->SetView(view);
    engine_host_ = std::make_unique<ulmar::QtEngineHost>(*this);
    ulmar::SetEngineHost(engine_host_.get());
    m_pFrame->SetCommandHandler(ulmar::ID_APP_ABOUT, [this] { OnAppAbout(); });
    if (!m_pDocument->OnNewDocument()) return false;
    m_pDocument->SetTitle("Untitled");
    view->OnInitialUpdate();  // the instrument kind

    // 10. Shown normally; a second start raises this window.
    m_pFrame->show();
    m_start.RegisterFrame(*m_pFrame);

    // 11. Recovery mode, asked only when "/RECOVERY" stands beside the launch argument.
    m_bRecoveryMode = 0;
    if (command_line.recovery) {
        int answer = 0;
        {
            const ActiveBracket active;
            answer = platform::MessageBox(ulmar::Strings(), ulmar::IDS_RECOVERY_QUESTION,
                                          ulmar::Strings().Load(ulmar::IDS_APP_TITLE),
                                          platform::MB_YESNO | platform::MB_ICONWARNING);
        }
        if (answer != platform::IDYES) return false;
        m_bRecoveryMode = 1;
    }
    return true;
}

void CSwdlApp::OnAppAbout() {
    hosting::ui::OnAppAbout(ulmar::ProgramIcon());
}
