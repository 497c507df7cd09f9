#pragma once
// The launcher's side of one hosted tool: its process, its main window on X11, and the close
// protocol over "Active" and "BeClosed". No Qt here; every wait is bounded and goes through
// the clock.
#include <cstdint>
#include <string>

#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"

namespace brevant {

using platform::desktop::Rect;
using platform::desktop::WindowId;

class ToolHost {
public:
    struct Timing {
        uint32_t close_wait_ms = 500;      // one wait on the closing tool
        uint32_t show_timeout_ms = 30000;  // a started tool must show its window by then
        uint32_t exit_grace_ms = 10000;    // a tool that accepted the close must end by then
        uint32_t poll_ms = 50;
    };

    explicit ToolHost(const platform::desktop::X11Display& x11) : x11_(x11) {}
    ToolHost(const platform::desktop::X11Display& x11, Timing timing)
        : x11_(x11), timing_(timing) {}
    ~ToolHost() = default;
    ToolHost(const ToolHost&) = delete;
    ToolHost& operator=(const ToolHost&) = delete;

    enum class StartResult {
        Hosted,
        CannotStart,  // the process could not be created
        NoWindow,     // the process ended before it showed a window
        TimedOut,     // no window in time: the process was stopped
    };
    // Starts `program` with the launch argument, waits until it shows its window, places that
    // window at `rect` and keeps it in front. Call only when no tool is hosted.
    StartResult Start(const std::string& program, const Rect& rect);

    enum class CloseResult {
        Closed,        // no tool is hosted any more
        Refused,       // the tool refused at its save prompt and stays hosted
        StillRunning,  // the tool accepted the close but did not end in time; stays hosted
    };
    // Asks the hosted tool to close and waits, 500 ms at a time, as long as it shows modal UI.
    CloseResult Close();

    bool HasTool() const { return window_ != 0; }
    WindowId Window() const { return window_; }
    long Pid() const { return process_.Pid(); }
    // True when the hosted tool's process has ended on its own.
    bool Ended();
    void Forget();

    void Place(const Rect& rect);
    void KeepInFront();
    // Closes the "OpenConnection" boxes of the hosted process and then clicks the hosted
    // window at (1, 1); boxes of other programs are left alone. Returns the boxes closed.
    int CloseConnectionBoxes();

private:
    const platform::desktop::X11Display& x11_;
    Timing timing_;
    platform::desktop::Process process_;
    WindowId window_ = 0;
};

}  // namespace brevant
