#include "data_exchange/app/travan_app.h"

#include <QAction>
#include <QApplication>
#include <optional>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/core/command_line.h"
#include "data_exchange/app/driver_link/qt_driver_link.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/travan_doc.h"
#include "data_exchange/app/travan_icon.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/drivers/krv.h"
#include "hosting/active_bracket.h"
#include "hosting/ui/about_command.h"
#include "platform/app_profile.h"
#include "platform/desktop/raise_window.h"
#include "platform/paths.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/window_owners.h"

namespace {

CTravanApp* g_app = nullptr;

}  // namespace

CTravanApp::CTravanApp() {
    g_app = this;
}

CTravanApp::~CTravanApp() {
    idle_.reset();
    delete frame_.data();  // the views and their watchers go before the document
    driver_host_.reset();  // after the drivers, whose workers may still post
    document_.reset();
    travan::SetTraceLog(nullptr);
    boxes_.reset();
    qt_app_.reset();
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
    if (!InitInstance(argc_, argv)) return 1;
    QApplication::exec();
    return 0;
}

bool CTravanApp::InitInstance(int& argc, char** argv) {
    // Only the launcher starts the program; without its argument it ends without a word. The
    // locale needs no step of its own: numbers never go through the process locale here.
    if (!travan::ApplyCommandLine(argc, argv)) return false;

    qt_app_ = std::make_unique<QApplication>(argc, argv);
    // The tool's frame is a tool window, which Qt does not count as a last window: the program
    // ends when its frame has closed (below).
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(travan::ProgramIcon());
    boxes_ = std::make_unique<platform::ui::QtMessageBoxes>();
    owners_ = std::make_unique<platform::ui::WindowOwners>();

    CSingleInstanceGuard::SetRaiseHook(platform::desktop::RaiseRegisteredWindow);
    if (!guard_.Create(travan::Strings(), travan::IDS_APP_TITLE,
                       CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;

    // Common controls and OLE have no counterpart on Linux: Qt's widgets need no registration
    // and nothing is embedded, so the OLE failure box never shows.
    platform::AppProfile::SetCurrent(platform::AppProfile(
        platform::keys::kWizardProfile, travan::Strings().Text(travan::IDS_APP_TITLE)));

    port_count_ = travan::BuildPortList(&port_list_, false);

    log_switch_ = platform::AppProfile::Current().GetInt("", "LogFile", 0);
    trace_log_.Open(log_switch_, platform::TempDir());
    travan::SetTraceLog(&trace_log_);

    document_ = std::make_unique<CTravanDoc>();
    if (!document_->OnNewDocument()) return false;
    // The frame makes both panes and gives them their initial update; once the document has
    // allowed its close it ends the event loop.
    frame_ = new CMainFrame(document_.get(), guard_.GetWindowClassName(),
                            [](QWidget* parent) { return new CTravanView(parent); });
    // The instrument pane's drivers: their queues at idle time, their busy flags for the
    // port settings and update commands.
    const auto left = [this] {
        return frame_ ? dynamic_cast<CTravanView*>(frame_->LeftView()) : nullptr;
    };
    SetIdleDrivers([left] {
        std::vector<QueuedJobRunner*> runners;
        if (CTravanView* view = left())
            for (travan::CKRV* driver : view->Drivers()) runners.push_back(driver);
        return runners;
    });
    frame_->SetDriverBusyCheck([left] {
        const CTravanView* view = left();
        return view && view->AnyDriverBusy();
    });
    frame_->setWindowIcon(travan::ProgramIcon());
    frame_->SetProgramIcon(travan::ProgramIcon());
    QObject::connect(frame_->Command(ID_FILE_NEW), &QAction::triggered, frame_,
                     [this] { OnFileNew(); });
    QObject::connect(frame_->Command(ID_FILE_OPEN), &QAction::triggered, frame_,
                     [this] { OnFileOpen(); });

    driver_host_ = std::make_unique<travan::ui::QtDriverHost>(frame_.data(), frame_.data());
    frame_->show();
    // A second start raises this window; it owns the windows that have no other owner.
    platform::RegisterWindowClass(guard_.GetWindowClassName(), frame_->winId());
    owners_->SetMainFrame(frame_.data());

    idle_ = std::make_unique<IdlePump>([this](long count) { return OnIdle(count); });
    return true;
}

bool CTravanApp::OnIdle(long count) {
    // Qt does its own deferred work; the commands' state follows the drivers' once per idle
    // turn, then the drivers' queues get their turn.
    if (count == 0 && frame_) frame_->UpdateCommandUI();
    if (!idle_drivers_) return false;
    return RunQueuedJobs(idle_drivers_());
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
