#pragma once
// CLunmarkApp, the level tool's application object: only the launcher starts it, one instance
// runs, and it makes the document, the frame and the form.
#include <QPointer>
#include <memory>
#include <string>

#include "hosting/ui/program_start.h"

class QWidget;
class CMainFrame;
class CLunmarkDoc;

class CLunmarkApp {
public:
    CLunmarkApp();
    ~CLunmarkApp();
    CLunmarkApp(const CLunmarkApp&) = delete;
    CLunmarkApp& operator=(const CLunmarkApp&) = delete;

    // InitInstance, then the event loop until the frame has closed; 1 when it did not start.
    int Run(int argc, char** argv);
    // The start-up sequence; false ends the program. Makes the QApplication over argc/argv
    // unless one exists (a test's), which must outlive this object.
    bool InitInstance(int& argc, char** argv);

    // The report of `selector` in dialog 130, the templates in `program_folder` (by default
    // the program's own folder).
    static void OpenReport(QWidget* parent, int selector, const std::string& program_folder = {});

    CMainFrame* MainFrame() const;
    CLunmarkDoc* Document() const { return document_.get(); }
    const CSingleInstanceGuard& Guard() const { return start_.Guard(); }

    // The commands of the frame.
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

private:
    // The guard, the QApplication and the boxes: they go after everything below.
    hosting::ui::ProgramStart start_;

    int argc_ = 0;
    std::unique_ptr<CLunmarkDoc> document_;
    QPointer<CMainFrame> frame_;
};
