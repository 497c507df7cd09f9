#pragma once
// CDorvekApp, the road alignment editor's application object: runs the shared start-up, makes
// the document, the main frame with the communication form, and runs the event loop. Unlike
// the hosted tools it takes the launch argument but ignores it, runs no single-instance guard
// and writes no launcher values.
#include <QPointer>
#include <memory>

#include "hosting/ui/program_start.h"

class CDorvekDoc;
class CMainFrame;

namespace dorvek {
class LinkIo;
}

class CDorvekApp {
public:
    CDorvekApp();
    ~CDorvekApp();
    CDorvekApp(const CDorvekApp&) = delete;
    CDorvekApp& operator=(const CDorvekApp&) = delete;

    // InitInstance, then the event loop until the frame has closed: 0, or 1 when the program
    // did not start.
    int Run(int argc, char** argv);
    // The start-up steps; false ends the program. Makes the QApplication over argc/argv unless
    // one exists (a test's), and the document with its link over `io` (nullptr: USB).
    bool InitInstance(int& argc, char** argv, dorvek::LinkIo* io = nullptr);

    // The application's commands: New (the standard new document), About (the about box);
    // Open and Print Setup do nothing.
    void OnFileNew();
    void OnAppAbout();

    CMainFrame* MainFrame() const;
    CDorvekDoc* Document() const { return document_.get(); }

private:
    // The QApplication and the boxes: they go after everything below.
    hosting::ui::ProgramStart start_;

    int argc_ = 0;
    std::unique_ptr<CDorvekDoc> document_;
    QPointer<CMainFrame> frame_;
};
