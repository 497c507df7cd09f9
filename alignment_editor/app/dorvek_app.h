#pragma once
// CDorvekApp, the road alignment editor's application object: makes the document, the main
// frame with the communication form, and runs the event loop. Unlike the hosted tools it
// needs no launch argument, runs no single-instance guard and writes no launcher values.
#include <QPointer>
#include <memory>

class QApplication;
class CDorvekDoc;
class CMainFrame;

namespace dorvek {
class LinkIo;
}
namespace platform::ui {
class QtMessageBoxes;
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
    // one exists (a test's), and the frame with its link over `io` (nullptr: USB).
    bool InitInstance(int& argc, char** argv, dorvek::LinkIo* io = nullptr);

    CMainFrame* MainFrame() const;
    CDorvekDoc* Document() const { return document_.get(); }

private:
    int argc_ = 0;
    std::unique_ptr<QApplication> qt_app_;
    std::unique_ptr<platform::ui::QtMessageBoxes> boxes_;
    std::unique_ptr<CDorvekDoc> document_;
    QPointer<CMainFrame> frame_;
};
