#include "level_report/app/lunmark_app.h"

#include <optional>

#include "hosting/active_bracket.h"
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

CLunmarkApp::CLunmarkApp() = default;

CLunmarkApp::~CLunmarkApp() {
    delete frame_.data();  // the form goes before the document
    document_.reset();
}

int CLunmarkApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
}

void CLunmarkApp::OpenReport(QWidget* parent, int selector, const std::string& program_folder) {
    // Shown without the "Active" bracket; its own boxes carry theirs.
    CReportExportDlg dialog(selector, parent, program_folder);
    dialog.DoModal();
}

bool CLunmarkApp::InitInstance(int& argc, char** argv) {
    // 1. Only the launcher starts the tool; without its argument it ends without a word. The
    // application (a test's own keeps its boxes) with the process locale and the icon; the
    // program ends when its frame has closed.
    if (!start_.ReadCommandLine(argc, argv)) return false;
    start_.MakeApplication(lunmark::ProgramIcon);

    // 2. The level tool's guard shows its failure box without the "Active" bracket, and its
    // frame is not registered to be raised by a second start.
    if (!start_.RunGuard(lunmark::Strings(), lunmark::IDR_MAINFRAME,
                         CSingleInstanceGuard::BoxBracket::Plain))
        return false;

    // 3 to 5. Common controls, OLE and control containers have no counterpart here: Qt's
    // widgets need no registration, and the report viewer is a widget of our own, so no OLE
    // failure box. 6. The profile.
    platform::AppProfile::SetCurrent(
        platform::AppProfile(platform::keys::kWizardProfile, "Lunmark"));

    // 7, 8. The document, its frame and form; shown normally.
    document_ = std::make_unique<CLunmarkDoc>();
    if (!document_->OnNewDocument()) return false;
    frame_ = new CMainFrame(document_.get());
    frame_->setWindowIcon(lunmark::ProgramIcon());
    frame_->View()->SetReportOpener(
        [](QWidget* parent, int selector) { OpenReport(parent, selector); });
    frame_->SetCommandHandler(lunmark::ID_FILE_NEW, [this] { OnFileNew(); });
    frame_->SetCommandHandler(lunmark::ID_FILE_OPEN, [this] { OnFileOpen(); });
    frame_->SetCommandHandler(lunmark::ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame_->show();
    start_.SetMainFrame(*frame_);  // it owns the boxes and dialogs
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
