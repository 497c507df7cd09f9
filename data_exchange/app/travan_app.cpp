#include "data_exchange/app/travan_app.h"

#include <QApplication>
#include <optional>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/command_line.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/travan_icon.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/drivers/krv.h"
#include "hosting/active_bracket.h"
#include "hosting/ui/about_command.h"
#include "platform/app_profile.h"
#include "platform/paths.h"
#include "platform/registry_keys.h"
#include "platform/ui/file_dialog.h"

namespace {

CTravanApp* g_app = nullptr;

}  // namespace

CTravanApp::CTravanApp() {
    g_app = this;
}

CTravanApp::~CTravanApp() {
    idle_.reset();
    delete frame_.data();  // the views, their watchers and the drivers that fill them go first
    driver_host_.reset();  // after the drivers, whose workers may still post
    document_.reset();
    travan::SetTraceLog(nullptr);
    if (g_app == this) g_app = nullptr;
}

CTravanApp* CTravanApp::Get() {
    return g_app;
}

CMainFrame* CTravanApp::MainFrame() const {
    return frame_.data();
}

int CTravanApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
}

bool CTravanApp::InitInstance(int& argc, char** argv) {
    // 1-3. The options count only behind the launch argument; without it the program ends
    // without a word, before anything is made.
    const bool launched = m_start.ReadCommandLine(argc, argv);
    travan::ApplyCommandLineOptions(
        travan::ReadCommandLineOptions(m_start.Arguments(), m_start.LaunchArgument()));
    if (!launched) return false;
    // The application (a test's own keeps its boxes) with the process locale: the user's, but
    // "C" for numbers. The frame is a tool window: the program ends when it has closed.
    m_start.MakeApplication(travan::ProgramIcon);

    // 4. One instance; a second start raises the first one's frame.
    if (!m_start.RunGuard(travan::Strings(), travan::IDS_APP_TITLE,
                          CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;

    // 5-7. Common controls and OLE have no counterpart on Linux: Qt's widgets need no
    // registration and nothing is embedded, so the OLE failure box never shows.
    // 8. The user profile.
    platform::AppProfile::SetCurrent(platform::AppProfile(
        platform::keys::kWizardProfile, travan::Strings().Text(travan::IDS_APP_TITLE)));

    // 9. The port list, probed once.
    port_count_ = travan::BuildPortList(&port_list_, false);

    // 10. The trace log.
    log_switch_ = platform::AppProfile::Current().GetInt("", "LogFile", 0);
    trace_log_.Open(log_switch_, platform::TempDir());
    travan::SetTraceLog(&trace_log_);

    // 11, 12. The one document with its frame and panes.
    document_ = std::make_unique<CTravanDoc>();
    if (!document_->OnNewDocument()) return false;
    // The frame makes both panes and gives them their initial update; once the document has
    // allowed its close it ends the event loop.
    frame_ = new CMainFrame(document_.get(), Guard().GetWindowClassName(),
                            [](QWidget* parent) { return new CTravanView(parent); });
    frame_->setWindowIcon(travan::ProgramIcon());
    frame_->SetCommandHandler(travan::ID_FILE_NEW, [this] { OnFileNew(); });
    frame_->SetCommandHandler(travan::ID_FILE_OPEN, [this] { OnFileOpen(); });
    frame_->SetCommandHandler(travan::ID_APP_ABOUT, [this] { OnAppAbout(); });

    driver_host_ = std::make_unique<travan::ui::QtDriverHost>(frame_.data(), frame_.data());
    // 13. Shown normally.
    frame_->show();
    m_start.RegisterFrame(*frame_);  // a second start raises this window

    idle_ = std::make_unique<IdlePump>([this](long count) { return OnIdle(count); });
    return true;
}

bool CTravanApp::OnIdle(long count) {
    // Qt does its own deferred work; the commands' state follows the drivers' once per idle
    // turn, then the drivers' queues get their turn.
    if (count == 0 && frame_) frame_->UpdateCommandUI();
    if (idle_drivers_) return RunQueuedJobs(idle_drivers_());
    if (!document_) return false;
    const std::vector<travan::CKRV*> drivers = document_->Instruments().Drivers();
    return RunQueuedJobs({drivers.begin(), drivers.end()});
}

// The panes show the drives and the instruments, nothing of the document: they are not filled
// again (a second initial update would add every drive and port once more).
void CTravanApp::OnFileNew() {
    if (!document_ || !document_->SaveModified()) return;
    document_->OnNewDocument();
}

void CTravanApp::OnFileOpen() {
    if (!document_) return;
    std::optional<std::string> chosen;
    {
        const ActiveBracket active;  // the launcher waits while the user picks
        chosen = platform::ui::ShowFileDialog(frame_, {true, "", "", ""});
    }
    if (!chosen || chosen->empty() || !document_->SaveModified()) return;
    const std::string& file = *chosen;  // the file system's bytes
    if (document_->OnOpenDocument(file)) document_->SetTitle(platform::BaseName(file));
}

void CTravanApp::OnAppAbout() {
    hosting::ui::OnAppAbout(travan::ProgramIcon());
}
