#pragma once
// CKELMOulvApp, Kelmo's application object: decides whether the program may run (started by
// the launcher, one instance), sets up the profile, brings up the database tasks and the project
// database, then makes the document template, the main frame and the first document.
#include <QIcon>
#include <QPointer>
#include <string>

#include "hosting/ui/program_start.h"
#include "platform/ui/mdi.h"

namespace kelmo {

class CMainFrame;
struct DatabaseServices;

class CKELMOulvApp {
public:
    CKELMOulvApp();
    ~CKELMOulvApp();
    CKELMOulvApp(const CKELMOulvApp&) = delete;
    CKELMOulvApp& operator=(const CKELMOulvApp&) = delete;

    // InitInstance, then the event loop until the main frame has closed. Exit code 0 after a
    // normal end, 1 when the program did not start.
    int Run(int argc, char** argv);
    // The start-up; false ends the program without a message. Makes the QApplication unless a
    // test has made one.
    bool InitInstance(int& argc, char** argv);
    // From the profile on: the profile and its recent files, the databases, the windows.
    bool InitFromProfile(const DatabaseServices& services);
    // The document template, the main frame and File New (the first document).
    bool InitDocuments();

    void OnFileNew();
    void OnAppAbout();
    // Print Setup: the printer set-up dialog of the suite's one set-up printer, "Active" 0
    // while it is up.
    void OnFilePrintSetup();
    void RemoveFromRecentFileList(const std::string& path);

    CMainFrame* MainFrame() const;
    platform::ui::DocTemplate* Template() const;
    const platform::ui::RecentFileList& RecentFiles() const { return recent_; }
    const CSingleInstanceGuard& Guard() const { return start_.Guard(); }
    static CKELMOulvApp* Get();
    static QIcon ProgramIcon();

private:
    // First: the guard, the application and the boxes go after the windows.
    hosting::ui::ProgramStart start_;
    int argc_ = 0;
    QPointer<CMainFrame> frame_;
    platform::ui::RecentFileList recent_{4};
};

}  // namespace kelmo
