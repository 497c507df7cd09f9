#include "alignment_editor/app/dorvek_app.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "alignment_editor/app/dorvek_doc.h"
#include "alignment_editor/app/dorvek_icon.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/main_frame.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/registry_keys.h"
#include "platform/ui/qt_message_box.h"
#include "platform/unique_fd.h"

#include <fcntl.h>

namespace {

// The standard command line: options ("-x") and the launcher's argument are ignored; a first
// other argument names a document to open, which must be readable (paths start with "/", so
// that is no option mark here).
bool ProcessCommandLine(int argc, char** argv, CDorvekDoc& document) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-' || arg == kLaunchArgument) continue;
        const platform::UniqueFd fd(::open(arg.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd) {
            std::fprintf(stderr, "DORVEK: cannot open the document %s: %s\n", arg.c_str(),
                         std::strerror(errno));
            return false;
        }
        return document.OnOpenDocument(arg);
    }
    return document.OnNewDocument();
}

}  // namespace

CDorvekApp::CDorvekApp() = default;

CMainFrame* CDorvekApp::MainFrame() const {
    return frame_.data();
}

CDorvekApp::~CDorvekApp() {
    delete frame_.data();  // the forms and the link go before the document
    document_.reset();
    boxes_.reset();
    qt_app_.reset();
}

int CDorvekApp::Run(int argc, char** argv) {
    argc_ = argc;  // QApplication keeps a reference to the count for its whole life
    if (!InitInstance(argc_, argv)) return 1;
    QApplication::exec();
    return 0;
}

bool CDorvekApp::InitInstance(int& argc, char** argv, dorvek::LinkIo* io) {
    // A test's own application keeps the test's message boxes.
    if (!QApplication::instance()) {
        qt_app_ = std::make_unique<QApplication>(argc, argv);
        boxes_ = std::make_unique<platform::ui::QtMessageBoxes>();
    }
    QApplication::setQuitOnLastWindowClosed(false);  // the frame ends the program itself
    QApplication::setWindowIcon(dorvek::ui::ProgramIcon());
    platform::AppProfile::SetCurrent(platform::AppProfile(
        platform::keys::kEnglishWizardProfile, dorvek::Strings().Text(dorvek::IDS_DOC_TITLE)));

    document_ = std::make_unique<CDorvekDoc>();
    if (!ProcessCommandLine(argc, argv, *document_)) return false;
    frame_ = new CMainFrame(document_.get(), io);
    frame_->setWindowTitle(QString::fromStdString(document_->GetTitle()));
    frame_->show();
    return true;
}
