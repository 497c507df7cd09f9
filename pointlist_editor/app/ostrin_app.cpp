#include "pointlist_editor/app/ostrin_app.h"

#include <QAction>
#include <QPageSetupDialog>

#include "hosting/active_bracket.h"
#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "hosting/ui/about_command.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "pointlist_editor/app/dialogs/browse_dlg.h"
#include "pointlist_editor/app/dialogs/exp_ascii_sheet.h"
#include "pointlist_editor/app/dialogs/save_as_dialog.h"
#include "pointlist_editor/app/frame/child_frame.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/frame/tool_bar_icons.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/ostrin_doc.h"
#include "pointlist_editor/app/view/ostrin_view.h"
#include "pointlist_editor/app/wizard/user_ascii_wizard.h"

namespace {

COstrinApp* g_app = nullptr;

}  // namespace

NestedActiveBracket::NestedActiveBracket() : outer_(IsActiveFlagSet()) {
    SetLauncherActiveFlag(0);
}

NestedActiveBracket::~NestedActiveBracket() {
    if (outer_) SetLauncherActiveFlag(1);
}

std::string COstrinApp::TemplateFilePathFor(const std::string& shared_path) {
    std::string path = shared_path;
    if (!path.empty()) {
        if (path.back() != '/') path += '/';
        path += "Templates/ostrin/";
    }
    return path + "ostrin.tpl";
}

COstrinApp::COstrinApp() {
    g_app = this;
    // The template file below the shared folder of the suite's templates.
    std::string shared;
    const platform::RegistryKey key(platform::RegRoot::LocalMachine, platform::keys::kShared);
    if (auto value = key.GetString(platform::keys::kSharedPath)) shared = *value;
    m_strTemplateFilePath = TemplateFilePathFor(shared);
}

COstrinApp::~COstrinApp() {
    ExitInstance();
    if (g_app == this) g_app = nullptr;
}

COstrinApp* COstrinApp::Get() {
    return g_app;
}

CMainFrame* COstrinApp::MainFrame() const {
    return m_pMainWnd.data();
}

int COstrinApp::Run(int argc, char** argv) {
    m_argc = argc;  // QApplication keeps a reference to the count for its whole life
    const int code = hosting::ui::ProgramStart::RunEventLoop(InitInstance(m_argc, argv));
    ExitInstance();
    return code;
}

bool COstrinApp::InitInstance(int& argc, char** argv) {
    // 1. Only the launcher starts the program: without its argument, no window and no box.
    if (!m_start.ReadCommandLine(argc, argv)) return false;
    // The application (a test's own keeps its boxes) with the process locale (the user's, but
    // "C" for numbers: a coordinate is read and written with a point), the icon; the program
    // ends when its frame has closed.
    m_start.MakeApplication(ostrin_app::ProgramIcon);

    // 2. One instance. Its "SingleInstance" values go to the default profile ini, before the
    // profile is set below.
    if (!m_start.RunGuard(ostrin::Strings(), ostrin::IDR_MAINFRAME,
                          CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;

    // 3. Common controls and control containment have no counterpart: Qt's widgets need no
    // registration.
    // 4. The profile under the wizard's key, four recent files.
    platform::AppProfile::SetCurrent(
        platform::AppProfile(platform::keys::kWizardProfile, "Ostrin"));
    m_recentFiles.ReadList(platform::AppProfile::Current());

    // 5, 6. The main frame and the document template (which the frame holds).
    m_pMainWnd = new CMainFrame();
    m_pMainWnd->setWindowIcon(ostrin_app::ProgramIcon());
    RegisterTemplate();
    m_pMainWnd->SetRecentFileList(&m_recentFiles, [this](const std::string& path) {
        return OpenDocumentFile(path) != nullptr;
    });
    m_pMainWnd->SetCommandHandler(ostrin::ID_FILE_NEW, [this] { OnFileNew(); });
    m_pMainWnd->SetCommandHandler(ostrin::ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_pMainWnd->SetCommandHandler(ostrin::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    m_pMainWnd->SetCommandHandler(ostrin::ID_APP_ABOUT, [this] { OnAppAbout(); });

    // 7. No empty document at start; a file on the command line opens.
    const std::vector<std::string> files = FileArguments(m_start.Arguments());
    if (!files.empty()) OpenDocumentFile(files.front());

    // 8. The frame keeps no window class of the guard's name: a second start finds nothing to
    // raise and simply ends.
    m_pMainWnd->show();
    m_start.SetMainFrame(*m_pMainWnd);  // it owns the boxes and dialogs
    m_pMainWnd->UpdateCommandUI();
    return true;
}

int COstrinApp::ExitInstance() {
    if (m_bExited) return 0;
    m_bExited = true;
    delete m_pMainWnd.data();  // the views and the grid's pop-up menu go with it
    if (platform::AppProfile::Current().IsSet())
        m_recentFiles.WriteList(platform::AppProfile::Current());
    platform::AppProfile::SetCurrent(platform::AppProfile());
    return 0;
}

void COstrinApp::RegisterTemplate() {
    CMainFrame* main = m_pMainWnd.data();
    m_pDocTemplate = main->AddDocTemplate(std::make_unique<platform::ui::DocTemplate>(
        kDocTemplateId, std::string(ostrin::Text(ostrin::IDR_OSTRINTYPE)),
        [this] { return std::make_unique<COstrinDoc>(*this); },
        [main](platform::ui::Document* document) -> platform::ui::MdiChildFrame* {
            return new CChildFrame(static_cast<COstrinDoc*>(document), main);
        }));
}

void COstrinApp::OnFileNew() {
    if (m_pDocTemplate) m_pDocTemplate->OpenDocumentFile("");
}

void COstrinApp::OnFileOpen() {
    const std::string filter(ostrin::Text(ostrin::IDS_OPEN_FILTER));
    COstrinBrowseDlg dialog(m_strTemplateFilePath, filter, m_pMainWnd.data());
    dialog.setWindowTitle(QString::fromUtf8(ostrin::Text(ostrin::IDS_OPEN_TITLE).data()));
    while (true) {
        int result = 0;
        {
            const ActiveBracket active;
            result = dialog.DoModal();
        }
        if (result != platform::IDOK) return;
        m_nRequestedKind = uint8_t(dialog.FilterIndex() + 1);
        m_strSelectedTemplate = dialog.ChosenTemplateName();
        if (OpenDocumentFile(dialog.ChosenPath())) return;
    }
}

COstrinDoc* COstrinApp::OpenDocumentFile(const std::string& path) {
    if (!m_pDocTemplate) return nullptr;
    return static_cast<COstrinDoc*>(m_pDocTemplate->OpenDocumentFile(path));
}

void COstrinApp::OnFilePrintSetup() {
    const ActiveBracket active;
    QPageSetupDialog dialog(&COstrinView::PrinterSetup(), m_pMainWnd.data());
    dialog.exec();
}

void COstrinApp::OnAppAbout() {
    hosting::ui::OnAppAbout(ostrin_app::ProgramIcon());
}

int COstrinApp::Box(std::string_view message, unsigned type) {
    const NestedActiveBracket active;
    platform::MessageBoxRequest request;
    request.text = std::string(message);
    request.type = type;
    return platform::MessageBox(request);
}

int COstrinApp::RunImportWizard(const std::string& file, ostrin::UserAsciiFile& descriptor) {
    // The wizard works on a copy: Cancel and Back leave the caller's template as it was.
    ostrin::UserAsciiFile working = descriptor;
    CUserAsciiWizardSheet sheet(m_pMainWnd.data(), &working, m_strTemplateFilePath);
    if (!sheet.LoadFile(file)) return ostrin::kWizardCancel;
    const int result = sheet.DoModal();
    if (result == ostrin::kWizardFinish) descriptor = working;
    return result;
}

bool COstrinApp::ShowExportSettings(ostrin::ExportSettings& settings) {
    CExpASCIIPropSheet sheet(QString::fromUtf8(ostrin::Text(ostrin::IDS_EXPORT_TITLE).data()),
                             SettingsFile());
    if (sheet.DoModal() != platform::IDOK) return false;
    settings = sheet.Settings();
    return true;
}

bool COstrinApp::ShowSaveAs(std::string& path, int& file_kind) {
    return RunSaveAsDialog(SettingsFile(), path, file_kind);
}
