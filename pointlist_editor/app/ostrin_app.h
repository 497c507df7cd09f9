#pragma once
// COstrinApp, the point-list editor's application object: refuses to run unless the launcher
// started it, keeps a second instance from running, registers the point-list document template,
// makes the main frame, and handles File New, File Open (the open dialog with its template
// choice), Print Setup and About. It is the point-list core's program side too: boxes between
// "Active" 0 and 1, the open dialog's choices, the save-as dialog and the export settings sheet.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosting/ui/program_start.h"
#include "platform/ui/mdi.h"
#include "pointlist_editor/app/logic/command_ids.h"
#include "pointlist_editor/core/host.h"

class CMainFrame;
class COstrinDoc;

class COstrinApp : public ostrin::OstrinHost {
public:
    enum : int { kDocTemplateId = ostrin::IDR_OSTRINTYPE_MENU };

    COstrinApp();
    ~COstrinApp() override;
    COstrinApp(const COstrinApp&) = delete;
    COstrinApp& operator=(const COstrinApp&) = delete;

    // InitInstance, the event loop until the main frame has closed, ExitInstance. The exit
    // code: 0 after a normal end, 1 when the program did not start.
    int Run(int argc, char** argv);
    // The start-up; false ends the program. Makes the QApplication over argc/argv unless one
    // exists (a test's), which must outlive this object.
    bool InitInstance(int& argc, char** argv);
    int ExitInstance();

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppAbout();
    // Opens `path` as a new document (the requested kind and template as they stand); null
    // when the data manager refused it.
    COstrinDoc* OpenDocumentFile(const std::string& path);

    static COstrinApp* Get();
    CMainFrame* MainFrame() const;
    platform::ui::DocTemplate* DocumentTemplate() const { return m_pDocTemplate; }
    platform::ui::RecentFileList& RecentFiles() { return m_recentFiles; }
    const CSingleInstanceGuard& Guard() const { return m_start.Guard(); }

    // The point-list core's program side.
    int Box(std::string_view message, unsigned type) override;
    int RequestedKind() const override { return m_nRequestedKind; }
    std::string ChosenTemplateName() const override { return m_strSelectedTemplate; }
    std::string TemplateFilePath() const override { return m_strTemplateFilePath; }
    std::string SettingsFile() const override { return "Ostrin.INI"; }
    // The import wizard over the main window; 2 without it when the file cannot be read.
    int RunImportWizard(const std::string& file, ostrin::UserAsciiFile& descriptor) override;
    bool ShowExportSettings(ostrin::ExportSettings& settings) override;
    bool ShowSaveAs(std::string& path, int& file_kind) override;

    // The template file below the registry's shared "Path": "<Path>/Templates/ostrin/ostrin.tpl";
    // without a "Path" the name alone, which lies in the Windows folder.
    static std::string TemplateFilePathFor(const std::string& shared_path);

    // Profile section and entry of the stored display default (both empty: the unnamed value).
    std::string m_strProfileSection;
    std::string m_strProfileEntry;
    std::string m_strTemplateFilePath;
    uint8_t m_nRequestedKind = 0;
    std::string m_strSelectedTemplate;

private:
    void RegisterTemplate();

    // The count the QApplication keeps a reference to, then the guard, the QApplication and
    // the boxes: they go after everything below.
    int m_argc = 0;
    hosting::ui::ProgramStart m_start;

    bool m_bExited = false;
    platform::ui::RecentFileList m_recentFiles{4};
    QPointer<CMainFrame> m_pMainWnd;
    platform::ui::DocTemplate* m_pDocTemplate = nullptr;
};

// "Active" 0 for a modal step and 1 after it, unless the step runs inside another one (a save
// prompt): then the outer step keeps the launcher waiting until it ends.
class NestedActiveBracket {
public:
    NestedActiveBracket();
    ~NestedActiveBracket();
    NestedActiveBracket(const NestedActiveBracket&) = delete;
    NestedActiveBracket& operator=(const NestedActiveBracket&) = delete;

private:
    bool outer_;
};
