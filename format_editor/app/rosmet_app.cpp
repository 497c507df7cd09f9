#include "format_editor/app/rosmet_app.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <filesystem>
#include <new>

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/frame/main_frame.h"
#include "format_editor/app/preview/format_preview.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/app/rosmet_icon.h"
#include "format_editor/model/data_paths.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/string_pool.h"
#include "format_editor/model/template_manager.h"
#include "hosting/active_bracket.h"
#include "hosting/default_profile.h"
#include "hosting/launch_argument.h"
#include "hosting/ui/about_command.h"
#include "platform/paths.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_dialog.h"

namespace {

// The document string of the format template: no window title, "Noname", the File New name,
// the filter, the extension and the registry type.
constexpr const char* kFormatDocString =
    "\nNoname\nRosmet \n format file  (*.frt)\n.FRT\n format\n formatt";

}  // namespace

CROSMETApp::CROSMETApp() = default;

CROSMETApp::~CROSMETApp() {
    ExitInstance();
}

CROSMETApp* CROSMETApp::Get() {
    return dynamic_cast<CROSMETApp*>(&rosmet::App());
}

CMainFrame* CROSMETApp::MainFrame() const {
    return m_pMainWnd.data();
}

int CROSMETApp::Run(int argc, char** argv) {
    m_argc = argc;  // the QApplication keeps a reference to the count for its whole life
    const int code = hosting::ui::ProgramStart::RunEventLoop(InitInstance(m_argc, argv));
    ExitInstance();
    return code;
}

void CROSMETApp::SetProgramFolder(const std::string& folder) {
    m_programFolder = folder;
}

bool CROSMETApp::InitInstance(int& argc, char** argv) {
    // 1. Only the launcher starts the program: without its argument, no window and no box.
    if (!m_start.ReadCommandLine(argc, argv)) return false;
    // The application (a test's own keeps its boxes) with the process locale (step 3: the
    // user's, but "C" for numbers) and the icon; the program ends when its frame has closed.
    m_start.MakeApplication(rosmet_app::ProgramIcon);
    // The output preview lays out 8 by 10.5 inches: printing starts on Letter paper.
    platform::ui::PrinterSetup().setPageSize(QPageSize(QPageSize::Letter));

    // 2. One instance only; the running one is not raised (its frame carries no class).
    if (!m_start.RunGuard(rosmet::Strings(), rosmet::IDS_TITLE,
                          CSingleInstanceGuard::BoxBracket::WithActiveFlag))
        return false;

    // 4. The framework's profile stays in the default profile ini: six recent files.
    m_profileIni = DefaultProfileIni();
    m_recentFiles.ReadList(m_profileIni);

    // 5, 6. The main frame with both document templates.
    m_pMainWnd = new CMainFrame();
    m_pMainWnd->setWindowIcon(rosmet_app::ProgramIcon());
    RegisterTemplates();
    m_pMainWnd->SetRecentFileList(&m_recentFiles, [this](const std::string& path) {
        const ActiveBracket active;  // the open's messages, as from File Open
        return OpenDocumentFile(path) != nullptr;
    });
    m_pMainWnd->SetCommandHandler(ID_FILE_NEW, [this] { OnFileNew(); });
    m_pMainWnd->SetCommandHandler(ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_pMainWnd->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_pMainWnd->SetCommandHandler(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });

    // 7. The files the command line names.
    const std::vector<std::string> files = FileArguments(m_start.Arguments());

    // 8, 9. The profile, then the template file; each shows its own message when it fails.
    const rosmet::DataFilePaths paths = rosmet::ResolveDataFilePaths();
    profile_path = paths.profile;
    template_path = paths.templates;
    program_folder = m_programFolder.empty() ? platform::ProgramDir() : m_programFolder;
    m_pProfile = std::make_unique<rosmet::CROSMETProfile>();
    if (!m_pProfile->Load()) return false;
    m_pTemplateManager = std::make_unique<rosmet::CFormatTemplateManager>();
    if (!m_pTemplateManager->Load()) return false;

    // 10.
    m_pMainWnd->show();
    m_start.SetMainFrame(*m_pMainWnd);  // it owns the boxes and dialogs

    // 11. No change of the working folder: the file dialogs start in "Format" instead.
    platform::ui::SetFileDialogStartFolder(FormatFolder());

    // 12 to 14. The string pool beside the application; the program runs on without one.
    CreateStringPool(paths.pool);

    // 15.
    ProcessShellCommand(files);
    m_pMainWnd->UpdateCommandUI();
    return true;
}

void CROSMETApp::CreateStringPool(const std::string& path) {
    // Without an application folder there is no place for the pool (never the root).
    if (path.empty()) {
        rosmet::CErrorMessage::ShowMessage(rosmet::IDS_NO_STRING_POOL, false, {});
        return;
    }
    try {
        m_pStringPool = std::make_unique<rosmet::CFormatStringPool>(path);
    } catch (const std::bad_alloc&) {
        rosmet::CErrorMessage::ShowMessage(rosmet::IDS_NO_STRING_POOL_MANAGER, true, {});
        return;
    }
    if (m_pStringPool->Load() != 1) {
        // A damaged pool is left as it is on disk.
        rosmet::CErrorMessage::ShowMessage(rosmet::IDS_NO_STRING_POOL, false, {});
        m_pStringPool.reset();
    }
}

void CROSMETApp::RegisterTemplates() {
    CMainFrame* main = m_pMainWnd.data();
    m_pFormatTemplate = main->AddDocTemplate(std::make_unique<platform::ui::DocTemplate>(
        kFormatTemplateId, kFormatDocString, [] { return std::make_unique<CROSMETDoc>(); },
        [main](platform::ui::Document* document) -> platform::ui::MdiChildFrame* {
            return new CChildFrame(static_cast<CROSMETDoc*>(document), main);
        }));
    m_pPreviewTemplate = main->AddDocTemplate(std::make_unique<platform::ui::DocTemplate>(
        kPreviewTemplateId, "", [] { return std::make_unique<CROSMETDocFormatPreview>(); },
        [main](platform::ui::Document* document) -> platform::ui::MdiChildFrame* {
            return new CChildFrmFormatPreview(static_cast<CROSMETDocFormatPreview*>(document),
                                              main);
        }));
}

void CROSMETApp::ProcessShellCommand(const std::vector<std::string>& files) {
    if (files.empty()) {
        OnFileNew();
    } else {
        // The skip is for the start's own File New: the user's first one must not be lost.
        m_bSkipFileNew = false;
        OpenDocumentFile(files.front());
    }
}

std::string CROSMETApp::GetProgramFolder() const {
    return m_pProfile ? rosmet::ToUtf8(m_pProfile->GetProgramFolder()) : std::string();
}

std::string CROSMETApp::FormatFolder() const {
    const std::string program = GetProgramFolder();
    if (program.empty()) return {};
    const std::string folder = platform::JoinPath(program, "Format");
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

int CROSMETApp::ExitInstance() {
    if (m_bExited) return 0;
    m_bExited = true;
    // The windows go first: their documents and views point into the models.
    delete m_pMainWnd.data();
    if (m_pProfile && m_pActiveTemplate)
        m_pProfile->SetLastActiveTemplate(m_pActiveTemplate->m_strInstrument,
                                          m_pActiveTemplate->m_strName);
    if (!m_profileIni.empty()) m_recentFiles.WriteList(m_profileIni);
    m_pActiveTemplate = nullptr;
    m_pTemplateManager.reset();
    m_pProfile.reset();
    m_pStringPool.reset();  // writes pool.dat when it changed
    platform::ui::SetFileDialogStartFolder({});
    return 0;
}

void CROSMETApp::OnFileNew() {
    // The File New of the start-up makes no document: the program starts with an empty frame.
    if (m_bSkipFileNew) {
        m_bSkipFileNew = false;
        return;
    }
    if (m_pProfile) m_pProfile->ReadLastActiveTemplate();
    if (!m_pTemplateManager) return;
    rosmet::CFormatTemplate* found = nullptr;
    for (rosmet::CFormatTemplate* t = m_pTemplateManager->GetFirstTemplate(); t;
         t = m_pTemplateManager->GetNextTemplate()) {
        if (t->m_strName == kNewFormatTemplate) {
            found = t;
            break;
        }
    }
    if (!found) return;  // silently: File New does nothing
    m_pActiveTemplate = found;
    if (m_pFormatTemplate) m_pFormatTemplate->OpenDocumentFile("");
}

void CROSMETApp::OnFileOpen() {
    if (!m_pFormatTemplate) return;
    // The dialog and the open with its messages: the launcher waits meanwhile.
    const ActiveBracket active;
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.filter = m_pFormatTemplate->GetDocString(platform::ui::DocTemplate::filterName) +
                     "|*.frt|" + "All Files (*.*)|*.*||";
    const std::optional<std::string> chosen =
        platform::ui::ShowFileDialog(m_pMainWnd.data(), request);
    if (!chosen || chosen->empty()) return;
    OpenDocumentFile(*chosen);
}

CROSMETDoc* CROSMETApp::OpenDocumentFile(const std::string& path) {
    if (!m_pFormatTemplate) return nullptr;
    // A file that is open already only comes to the front.
    for (platform::ui::Document* document : m_pFormatTemplate->GetDocuments()) {
        if (document->GetPathName() != path) continue;
        const auto frames = m_pFormatTemplate->GetFrames(document);
        if (!frames.empty() && m_pMainWnd) m_pMainWnd->MDIActivate(frames.front());
        return static_cast<CROSMETDoc*>(document);
    }
    return static_cast<CROSMETDoc*>(m_pFormatTemplate->OpenDocumentFile(path));
}

CROSMETViewFormatPreview* CROSMETApp::OpenPreviewDocument(const std::string& title) {
    if (!m_pPreviewTemplate) return nullptr;
    auto* document =
        static_cast<CROSMETDocFormatPreview*>(m_pPreviewTemplate->OpenDocumentFile(""));
    if (!document) return nullptr;
    document->SetTitle(title);
    if (platform::ui::MdiChildFrame* frame = m_pPreviewTemplate->GetFrames(document).front())
        frame->setWindowTitle(
            QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    return document->GetPreviewView();
}

void CROSMETApp::OnAppAbout() {
    hosting::ui::OnAppAbout(rosmet_app::ProgramIcon());
}

void CROSMETApp::OnFilePrintSetup() {
    const ActiveBracket active;
    platform::ui::ShowPrintSetupDialog(m_pMainWnd.data());
}
