#pragma once
// CROSMETApp, the application object of the output format editor: refuses to run unless the
// launcher started it, keeps a second instance from running, registers the format and output
// preview document templates, makes the main frame, builds the profile, the template manager
// and the string pool, and handles File New, File Open and About. At the end it records the
// active template and frees what it built.
//
// It is the model's application context (rosmet_context.h): it owns the three models and the
// ini reader, and model code reaches them through rosmet::App() while the application lives.
#include <QPointer>
#include <string>
#include <vector>

#include "format_editor/model/command_states.h"
#include "format_editor/model/rosmet_context.h"
#include "hosting/ui/program_start.h"
#include "platform/ui/mdi.h"

class CMainFrame;
class CROSMETDoc;
class CROSMETViewFormatPreview;

class CROSMETApp : public rosmet::RosmetContext {
public:
    enum : int {
        ID_FILE_NEW = rosmet::ID_FILE_NEW,
        ID_FILE_OPEN = rosmet::ID_FILE_OPEN,
        ID_FILE_PRINT_SETUP = rosmet::ID_FILE_PRINT_SETUP,
        ID_APP_ABOUT = rosmet::ID_APP_ABOUT,
        kFormatTemplateId = 129,
        kPreviewTemplateId = 134,
    };
    // The template that File New is based on.
    static constexpr const char16_t* kNewFormatTemplate = u"KRV700_Basic";

    CROSMETApp();
    ~CROSMETApp() override;

    // InitInstance, the event loop until the main frame has closed, then ExitInstance. The
    // process's exit code: 0 after a normal end, 1 when the program did not start.
    int Run(int argc, char** argv);

    // The start-up; false ends the program (ExitInstance still runs). Makes the QApplication
    // over argc/argv unless one exists (tests), which must outlive this object.
    bool InitInstance(int& argc, char** argv);
    int ExitInstance();

    // File New (the first request, from the start-up, does nothing), File Open, About.
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    void OnFilePrintSetup();
    // Opens `path` through the format template, or activates its window when it is open
    // already. Null when it did not open.
    CROSMETDoc* OpenDocumentFile(const std::string& path);
    // A new, untitled, visible output preview titled `title`; its view.
    CROSMETViewFormatPreview* OpenPreviewDocument(const std::string& title);

    // The folder of the program file as the profile holds it; empty without a profile.
    std::string GetProgramFolder() const;
    // Where file dialogs start: "Format" beside the program, when that folder exists.
    std::string FormatFolder() const;

    // The folder the profile takes as the program's (tests: their own); before InitInstance.
    void SetProgramFolder(const std::string& folder);

    // The application whose context is the current one, or null.
    static CROSMETApp* Get();
    CMainFrame* MainFrame() const;
    platform::ui::DocTemplate* FormatTemplate() const { return m_pFormatTemplate; }
    platform::ui::DocTemplate* PreviewTemplate() const { return m_pPreviewTemplate; }
    const platform::ui::RecentFileList& RecentFiles() const { return m_recentFiles; }
    const CSingleInstanceGuard& Guard() const { return m_start.Guard(); }

private:
    void RegisterTemplates();
    void ProcessShellCommand(const std::vector<std::string>& files);
    void CreateStringPool(const std::string& path);

    // First: the guard, the QApplication and the boxes go after the windows.
    hosting::ui::ProgramStart m_start;
    bool m_bSkipFileNew = true;
    bool m_bExited = false;
    std::string m_programFolder;
    platform::ui::RecentFileList m_recentFiles{6};
    std::string m_profileIni;  // the framework's profile (recent files)

    int m_argc = 0;
    QPointer<CMainFrame> m_pMainWnd;
    platform::ui::DocTemplate* m_pFormatTemplate = nullptr;
    platform::ui::DocTemplate* m_pPreviewTemplate = nullptr;
};
