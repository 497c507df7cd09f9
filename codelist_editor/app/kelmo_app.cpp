#include "codelist_editor/app/kelmo_app.h"

#include <QApplication>
#include <QPainter>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/dialogs/editor_dialogs.h"
#include "codelist_editor/app/frame/child_frame.h"
#include "codelist_editor/app/frame/main_frame.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "hosting/ui/about_command.h"
#include "platform/app_profile.h"
#include "platform/registry_keys.h"
#include "platform/text.h"
#include "platform/ui/grid_icon.h"
#include "platform/ui/print_dialog.h"

namespace kelmo {
namespace {

CKELMOulvApp* g_app = nullptr;

}  // namespace

QIcon CKELMOulvApp::ProgramIcon() {
    // A code list: a page with a list of coloured point marks.
    return platform::ui::GridIcon([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(5, 3, 22, 26);
        const QColor marks[] = {QColor(200, 60, 60), QColor(60, 150, 70), QColor(60, 90, 200)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(marks[i]);
            p.drawEllipse(8, 7 + i * 7, 5, 5);
            p.drawLine(16, 10 + i * 7, 24, 10 + i * 7);
        }
    });
}

CKELMOulvApp::CKELMOulvApp() {
    g_app = this;
}

CKELMOulvApp::~CKELMOulvApp() {
    // Standard shut-down: the recent files go to the profile.
    if (platform::AppProfile::Current().IsSet()) recent_.WriteList(platform::AppProfile::Current());
    delete frame_.data();
    CKELMOulvView::SetRecentFileHook({});
    if (g_app == this) g_app = nullptr;
}

CMainFrame* CKELMOulvApp::MainFrame() const {
    return frame_.data();
}

CKELMOulvApp* CKELMOulvApp::Get() {
    return g_app;
}

platform::ui::DocTemplate* CKELMOulvApp::Template() const {
    return frame_ && !frame_->GetDocTemplates().empty() ? frame_->GetDocTemplates().front().get()
                                                        : nullptr;
}

int CKELMOulvApp::Run(int argc, char** argv) {
    argc_ = argc;  // the QApplication keeps a reference to the count for its whole life
    return hosting::ui::ProgramStart::RunEventLoop(InitInstance(argc_, argv));
}

bool CKELMOulvApp::InitInstance(int& argc, char** argv) {
    // 1. Only the launcher starts the program; without its argument it ends without a word.
    if (!start_.ReadCommandLine(argc, argv)) return false;
    // The application (a test's own keeps its boxes) with the icon, ending when the frame has
    // closed. It brings step 3 with it: the user's locale, but "C" for numbers, so that a real
    // number is read and written with a point whatever the environment says.
    start_.MakeApplication(&CKELMOulvApp::ProgramIcon);
    // 2. One instance: a second start raises the first one's frame.
    if (!start_.RunGuard(Strings(), IDS_APP_TITLE,
                         CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;
    // 4. Qt's widgets need no control container.
    return InitFromProfile(DefaultDatabaseServices());
}

bool CKELMOulvApp::InitFromProfile(const DatabaseServices& services) {
    // 5. The profile under "Tervik\Sondrix\Kelmo" with four recent files.
    platform::AppProfile::SetCurrent(
        platform::AppProfile(platform::keys::kSondrixProfile, Strings().Load(IDS_APP_TITLE)));
    recent_.ReadList(platform::AppProfile::Current());
    // 6. to 12.
    if (StartDatabases(services, this) != DatabaseStartUp::kReady) return false;
    return InitDocuments();
}

bool CKELMOulvApp::InitDocuments() {
    CKELMOTreeView::SetDefaultDialogs(DefaultEditorDialogs());
    CKELMOulvView::SetRecentFileHook([this](const std::string& path) {
        if (frame_) frame_->AddToRecentFileList(path);
    });
    // 13. The template of the one document kind.
    frame_ = new CMainFrame();
    frame_->setWindowIcon(ProgramIcon());
    frame_->AddDocTemplate(std::make_unique<platform::ui::DocTemplate>(
        IDR_KELMOTYPE, Strings().Load(IDS_DOC_TEMPLATE),
        [] { return std::make_unique<CKELMOulvDoc>(); },
        [](platform::ui::Document* document) -> platform::ui::MdiChildFrame* {
            auto* doc = dynamic_cast<CKELMOulvDoc*>(document);
            return doc ? new CChildFrame(doc) : nullptr;
        }));
    frame_->SetRecentFileList(&recent_, [this](const std::string& path) {
        return Template() && Template()->OpenDocumentFile(path) != nullptr;
    });
    // 14. The frame's commands that the application handles.
    frame_->SetCommandHandler(ID_FILE_NEW, [this] { OnFileNew(); });
    frame_->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame_->SetCommandHandler(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    frame_->SetCommandHandler(ID_FILE_PAGE_SETUP, [] {});
    frame_->SetCommandHandler(ID_APP_EXIT, [this] {
        if (frame_) frame_->close();
    });
    frame_->SetOnClosed([] { QApplication::quit(); });
    // 15. The shell command is always File New.
    frame_->show();
    OnFileNew();
    start_.RegisterFrame(*frame_);
    return true;
}

void CKELMOulvApp::OnFileNew() {
    if (platform::ui::DocTemplate* doc_template = Template()) doc_template->OpenDocumentFile("");
}

void CKELMOulvApp::OnAppAbout() {
    hosting::ui::OnAppAbout(ProgramIcon());
}

void CKELMOulvApp::OnFilePrintSetup() {
    const ActiveBracket active;
    platform::ui::ShowPrintSetupDialog(frame_);
}

void CKELMOulvApp::RemoveFromRecentFileList(const std::string& path) {
    for (size_t i = recent_.Files().size(); i-- > 0;)
        if (platform::EqualsNoCase(recent_.Files()[i], path)) recent_.Remove(i);
}

}  // namespace kelmo
