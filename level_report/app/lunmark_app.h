#pragma once
// CLunmarkApp, the level tool's application object: only the launcher starts it, one instance
// runs, and it makes the document, the frame and the form.
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "hosting/single_instance_guard.h"

class QApplication;
class QWidget;
class CMainFrame;
class CLunmarkDoc;

namespace platform::ui {
class QtMessageBoxes;
}

class CLunmarkApp {
public:
    CLunmarkApp();
    ~CLunmarkApp();
    CLunmarkApp(const CLunmarkApp&) = delete;
    CLunmarkApp& operator=(const CLunmarkApp&) = delete;

    // InitInstance, then the event loop until the frame has closed; 1 when it did not start.
    int Run(int argc, char** argv);
    // The start-up sequence; false ends the program. Makes the QApplication over argc/argv.
    bool InitInstance(int& argc, char** argv);

    // Whether the launch argument is among `args` (argv[0] included), looked for from the last
    // to the first, exactly as written.
    static bool LaunchedByLauncher(const std::vector<std::string>& args);

    // The report of `selector` in dialog 130, the templates in `program_folder` (by default
    // the program's own folder).
    static void OpenReport(QWidget* parent, int selector, const std::string& program_folder = {});

    CMainFrame* MainFrame() const;
    CLunmarkDoc* Document() const { return document_.get(); }
    const CSingleInstanceGuard& Guard() const { return guard_; }

    // The commands of the frame.
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

private:
    CSingleInstanceGuard guard_;
    int argc_ = 0;
    std::unique_ptr<QApplication> qt_app_;
    std::unique_ptr<platform::ui::QtMessageBoxes> boxes_;
    std::unique_ptr<CLunmarkDoc> document_;
    QPointer<CMainFrame> frame_;
};
