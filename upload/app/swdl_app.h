#pragma once
// CSwdlApp, the upload program's application object: admits the program only when the launcher
// started it, lets one instance run, sets the user profile, makes the document, the main frame
// and the view, and asks whether to enter recovery mode. It also holds the program-wide facts
// about the connected instrument and the recovery flag that the engines copy.
#include <QPointer>
#include <memory>
#include <string>

#include "hosting/ui/program_start.h"

class CMainFrame;
class CSwdlDoc;
class CSwdlView;

namespace ulmar {
class QtEngineHost;
}

class CSwdlApp {
public:
    CSwdlApp();
    ~CSwdlApp();
    CSwdlApp(const CSwdlApp&) = delete;
    CSwdlApp& operator=(const CSwdlApp&) = delete;

    // InitInstance, then the event loop until the frame has closed: 0, or 1 when the program
    // did not start.
    int Run(int argc, char** argv);

    // The start-up sequence; false ends the program. Makes the QApplication over argc/argv
    // unless one exists already (tests make their own), which must outlive this object.
    bool InitInstance(int& argc, char** argv);

    // About (57664): the settings library's about box with the program's icon.
    void OnAppAbout();

    // The running application, null before one is made and after it has gone.
    static CSwdlApp* Get();

    CMainFrame* MainFrame() const;
    CSwdlDoc* Document() const { return m_pDocument.get(); }
    CSwdlView* View() const;
    const CSingleInstanceGuard& Guard() const { return m_start.Guard(); }

    std::string m_strInstrumentName;
    std::string m_strInstrumentNumber;
    std::string m_strInstrumentType;
    int m_bRecoveryMode = 0;

private:
    // The guard, the QApplication and the boxes: they go after everything below.
    hosting::ui::ProgramStart m_start;

    int argc_ = 0;
    std::unique_ptr<ulmar::QtEngineHost> engine_host_;
    std::unique_ptr<CSwdlDoc> m_pDocument;
    QPointer<CMainFrame> m_pFrame;
};

// The running application object (AfxGetApp).
inline CSwdlApp* AfxGetApp() {
    return CSwdlApp::Get();
}
