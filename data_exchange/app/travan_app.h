#pragma once
// CTravanApp, the application object of the data exchange program: decides whether the
// program may run (started by the launcher, one instance only), prepares the process, builds
// the port list, opens the optional trace log, makes the document and the main frame and runs
// the event loop, feeding idle time to the drivers' job queues.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "data_exchange/app/core/port_list.h"
#include "data_exchange/app/idle_pump.h"
#include "data_exchange/drivers/trace_log.h"
#include "hosting/ui/program_start.h"

class CMainFrame;
class CTravanDoc;

namespace travan::ui {
class QtDriverHost;
}

class CTravanApp {
public:
    CTravanApp();
    ~CTravanApp();
    CTravanApp(const CTravanApp&) = delete;
    CTravanApp& operator=(const CTravanApp&) = delete;

    // InitInstance, then the event loop until the main frame has closed. The process's exit
    // code: 0 after a normal end, 1 when the program did not start.
    int Run(int argc, char** argv);

    // The start-up sequence; false ends the program. Makes the QApplication over argc/argv
    // unless one exists already, which must outlive this object.
    bool InitInstance(int& argc, char** argv);
    // One idle pass: asks the instrument pane's drivers, in the order of their port names, to run
    // a queued job until one of them answers true. True: call again.
    bool OnIdle(long count);
    // ID_APP_ABOUT: the about box with the program's icon.
    void OnAppAbout();
    // ID_FILE_NEW and ID_FILE_OPEN (Ctrl+N, Ctrl+O), the standard handling of a program with one
    // document: the document is asked first (the save prompt), then made anew or opened from a
    // file the user picks. The panes keep what they show.
    void OnFileNew();
    void OnFileOpen();

    // The running application, null before one is made and after it has gone.
    static CTravanApp* Get();

    const CSingleInstanceGuard& Guard() const { return m_start.Guard(); }
    CMainFrame* MainFrame() const;
    CTravanDoc* Document() const { return document_.get(); }
    const travan::PortList* PortList() const { return port_list_; }
    int PortCount() const { return port_count_; }
    int LogSwitch() const { return log_switch_; }
    const travan::TraceLog& TraceLog() const { return trace_log_; }

    // The drivers the idle pass asks, in the order of their port names: the document's, unless
    // others are handed in here.
    using DriverList = std::function<std::vector<QueuedJobRunner*>()>;
    void SetIdleDrivers(DriverList drivers) { idle_drivers_ = std::move(drivers); }

private:
    // The guard, the QApplication and the boxes: they go after everything below.
    hosting::ui::ProgramStart m_start;

    const travan::PortList* port_list_ = nullptr;
    int port_count_ = 0;
    int log_switch_ = 0;
    travan::TraceLog trace_log_;

    int argc_ = 0;
    std::unique_ptr<CTravanDoc> document_;
    QPointer<CMainFrame> frame_;
    std::unique_ptr<IdlePump> idle_;
    DriverList idle_drivers_;
    std::unique_ptr<travan::ui::QtDriverHost> driver_host_;  // what drivers see of the windows
};
