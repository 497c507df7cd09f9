#pragma once
// CKELMOulvApp, Kelmo's application object: decides whether the program may run (started by
// the launcher, one instance), sets up the profile, brings up the database tasks and the project
// database, then makes the document template, the main frame and the first document.
#include <QIcon>
#include <QPointer>
#include <memory>
#include <string>

#include "hosting/single_instance_guard.h"
#include "platform/ui/mdi.h"

class QApplication;

namespace platform::ui {
class QtMessageBoxes;
}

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
    // The start-up; false ends the program without a message. Makes the QApplication.
    bool InitInstance(int& argc, char** argv);
    // From the profile on: the profile and its recent files, the databases, the windows.
    bool InitFromProfile(const DatabaseServices& services);
    // The document template, the main frame and File New (the first document).
    bool InitDocuments();

    void OnFileNew();
    void OnAppAbout();
    void RemoveFromRecentFileList(const std::string& path);

    CMainFrame* MainFrame() const;
    platform::ui::DocTemplate* Template() const;
    const platform::ui::RecentFileList& RecentFiles() const { return recent_; }
    const CSingleInstanceGuard& Guard() const { return guard_; }
    static CKELMOulvApp* Get();
    static QIcon ProgramIcon();

private:
    CSingleInstanceGuard guard_;
    int argc_ = 0;
    std::unique_ptr<QApplication> qt_app_;
    std::unique_ptr<platform::ui::QtMessageBoxes> boxes_;
    QPointer<CMainFrame> frame_;
    platform::ui::RecentFileList recent_{4};
};

// True when one of the arguments after the program's name, from the last to the first, is the
// launch argument exactly.
bool HasLaunchArgument(int argc, const char* const* argv);

}  // namespace kelmo
