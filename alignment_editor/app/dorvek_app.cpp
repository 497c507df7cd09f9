#include "alignment_editor/app/dorvek_app.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alignment_editor/app/about_dlg.h"
#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_icon.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/main_frame.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/registry_keys.h"
#include "platform/unique_fd.h"

namespace {

// The standard command line: a first file it names is opened as the document, and must be
// readable; without one the document is new.
bool ProcessCommandLine(const std::vector<std::string>& args, CDorvekDoc& document) {
    const std::vector<std::string> files = FileArguments(args);
    if (files.empty()) return document.OnNewDocument();
    const std::string& file = files.front();
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        std::fprintf(stderr, "DORVEK: cannot open the document %s: %s\n", file.c_str(),
                     std::strerror(errno));
        return false;
    }
    return document.OnOpenDocument(file);
}

}  // namespace

CDorvekApp::CDorvekApp() = default;

CDorvekApp::~CDorvekApp() {
    delete frame_.data();  // the forms and the link's thread go before the document
    document_.reset();
}

CMainFrame* CDorvekApp::MainFrame() const {
    return frame_.data();
}

int CDorvekApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
}

bool CDorvekApp::InitInstance(int& argc, char** argv, dorvek::LinkIo* io) {
    // Not hosted: the launcher's argument is taken and ignored, and no guard runs. The
    // application (a test's own keeps its boxes) with the process locale and the icon; the
    // program ends when its frame has closed.
    start_.ReadCommandLine(argc, argv, hosting::ui::ProgramStart::Launch::Ignored);
    start_.MakeApplication(dorvek::ui::ProgramIcon);

    // 1. Qt's widgets need no control container. 2. The profile.
    platform::AppProfile::SetCurrent(platform::AppProfile(
        platform::keys::kEnglishWizardProfile, dorvek::Strings().Text(dorvek::IDS_DOC_TITLE)));

    // 3, 4. The document over the command line, then its frame with the communication form.
    document_ = std::make_unique<CDorvekDoc>(io);
    if (!ProcessCommandLine(start_.Arguments(), *document_)) return false;
    frame_ = new CMainFrame(document_.get());
    frame_->setWindowTitle(QString::fromStdString(document_->GetTitle()));
    frame_->SetCommandHandler(dorvek::ID_FILE_NEW, [this] { OnFileNew(); });
    frame_->SetCommandHandler(dorvek::ID_FILE_OPEN, [] {});
    frame_->SetCommandHandler(dorvek::ID_FILE_PRINT_SETUP, [] {});
    frame_->SetCommandHandler(dorvek::ID_APP_ABOUT, [this] { OnAppAbout(); });

    // 5. Shown normally.
    frame_->show();
    start_.SetMainFrame(*frame_);  // it owns the boxes and dialogs
    return true;
}

void CDorvekApp::OnFileNew() {
    if (document_ && document_->SaveModified()) document_->OnNewDocument();
}

void CDorvekApp::OnAppAbout() {
    CAboutDlg about(frame_);
    about.exec();
}
