#include "level_report/app/lunmark_app.h"

#include <QAction>
#include <QApplication>
#include <optional>

#include "hosting/active_bracket.h"
#include "hosting/launch_argument.h"
#include "hosting/ui/about_command.h"
#include "level_report/app/lunmark_doc.h"
#include "level_report/app/lunmark_icon.h"
#include "level_report/app/lunmark_strings.h"
#include "level_report/app/lunmark_view.h"
#include "level_report/app/main_frame.h"
#include "level_report/report/report_export_dlg.h"
#include "platform/app_profile.h"
#include "platform/paths.h"
#include "platform/registry_keys.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_message_box.h"

CLunmarkApp::CLunmarkApp() = default;

CLunmarkApp::~CLunmarkApp() {
    delete frame_.data();  // the form goes before the document
    document_.reset();
    boxes_.reset();
    qt_app_.reset();
}

bool CLunmarkApp::LaunchedByLauncher(const std::vector<std::string>& args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        if (*it == kLaunchArgument) return true;
    return false;
}

int CLunmarkApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    if (!InitInstance(argc_, argv)) return 1;
    QApplication::exec();
    return 0;
}

void CLunmarkApp::OpenReport(QWidget* parent, int selector, const std::string& program_folder) {
    // Shown without the "Active" bracket; its own boxes carry theirs.
    CReportExportDlg dialog(selector, parent, program_folder);
    dialog.DoModal();
}

bool CLunmarkApp::InitInstance(int& argc, char** argv) {
    // Only the launcher starts the tool; without its argument it ends without a word.
    if (!LaunchedByLauncher(std::vector<std::string>(argv, argv + argc))) return false;

    qt_app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(lunmark::ProgramIcon());
    boxes_ = std::make_unique<platform::ui::QtMessageBoxes>();

    // The level tool's guard shows its failure box without the "Active" bracket, and its frame
    // is not registered to be raised by a second start.
    if (!guard_.Create(lunmark::Strings(), lunmark::IDR_MAINFRAME,
                       CSingleInstanceGuard::BoxBracket::Plain))
        return false;

    // Common controls, OLE and control containers have no counterpart here: Qt's widgets need
    // no registration, and the report viewer is a widget of our own, so no OLE failure box.
    platform::AppProfile::SetCurrent(
        platform::AppProfile(platform::keys::kWizardProfile, "Lunmark"));

    document_ = std::make_unique<CLunmarkDoc>();
    if (!document_->OnNewDocument()) return false;
    frame_ = new CMainFrame(document_.get());
    frame_->setWindowIcon(lunmark::ProgramIcon());
    frame_->View()->SetReportOpener(
        [](QWidget* parent, int selector) { OpenReport(parent, selector); });
    QObject::connect(frame_->Command(CMainFrame::ID_FILE_NEW), &QAction::triggered, frame_,
                     [this] { OnFileNew(); });
    QObject::connect(frame_->Command(CMainFrame::ID_FILE_OPEN), &QAction::triggered, frame_,
                     [this] { OnFileOpen(); });
    QObject::connect(frame_->Command(CMainFrame::ID_APP_ABOUT), &QAction::triggered, frame_,
                     [this] { OnAppAbout(); });
    frame_->show();
    return true;
}

// The standard document commands; the document stores nothing, so the form stays as it is.
void CLunmarkApp::OnFileNew() {
    if (document_ && document_->SaveModified()) document_->OnNewDocument();
}

void CLunmarkApp::OnFileOpen() {
    if (!document_) return;
    std::optional<std::string> chosen;
    {
        const ActiveBracket active;  // the launcher waits while the user picks
        chosen = platform::ui::ShowFileDialog(frame_, {true, "", "", ""});
    }
    if (!chosen || chosen->empty() || !document_->SaveModified()) return;
    const std::string& file = *chosen;
    if (document_->OnOpenDocument(file)) document_->SetTitle(platform::BaseName(file));
}

void CLunmarkApp::OnAppAbout() {
    hosting::ui::OnAppAbout(lunmark::ProgramIcon());
}

CMainFrame* CLunmarkApp::MainFrame() const {
    return frame_.data();
}
