#include "launcher/tool_host.h"

#include <optional>

#include "hosting/active_flags.h"
#include "hosting/launch_argument.h"
#include "platform/clock.h"
#include "platform/deadline.h"

namespace brevant {

ToolHost::StartResult ToolHost::Start(const std::string& program, const Rect& rect) {
    Forget();
    platform::desktop::Process process;
    if (!process.Start(program, {std::string(kLaunchArgument)})) return StartResult::CannotStart;

    // The stand-in for "wait until idle": the tool is ready once it shows its main window.
    const platform::Deadline show_deadline(timing_.show_timeout_ms);
    WindowId found = 0;
    while (!found) {
        if (x11_.Valid()) {
            const auto windows = x11_.FindByProcess(process.Pid());
            if (!windows.empty()) found = windows.front();
        }
        if (found) break;
        if (process.WaitForExit(0)) return StartResult::NoWindow;
        if (show_deadline.Expired()) {
            process.Kill();
            process.WaitForExit(timing_.close_wait_ms);
            return StartResult::TimedOut;
        }
        platform::Sleep(show_deadline.SliceMs(timing_.poll_ms));
    }
    process_ = std::move(process);
    window_ = found;
    Place(rect);
    return StartResult::Hosted;
}

ToolHost::CloseResult ToolHost::Close() {
    if (!window_) return CloseResult::Closed;
    x11_.RequestClose(window_);
    // Runs from when the tool was first seen idle with "BeClosed" 1.
    std::optional<platform::Deadline> exit_deadline;
    for (;;) {
        if (process_.WaitForExit(timing_.close_wait_ms)) break;
        if (!IsActiveFlagSet()) {
            exit_deadline.reset();  // modal UI (a save prompt): keep waiting
            continue;
        }
        if (!IsBeClosedFlagSet()) {
            SetBeClosedFlag(1);
            return CloseResult::Refused;
        }
        // The tool accepted but runs on: give it time to end rather than host two tools.
        if (!exit_deadline) exit_deadline.emplace(timing_.exit_grace_ms);
        if (exit_deadline->Expired()) return CloseResult::StillRunning;
    }
    Forget();
    return CloseResult::Closed;
}

bool ToolHost::Ended() {
    return window_ && process_.HasExited();
}

void ToolHost::Forget() {
    process_ = platform::desktop::Process();
    window_ = 0;
}

void ToolHost::Place(const Rect& rect) {
    if (!window_ || !x11_.Valid()) return;
    x11_.MoveResize(window_, rect);
    x11_.KeepAbove(window_);
}

void ToolHost::KeepInFront() {
    if (window_ && x11_.Valid()) x11_.Raise(window_);
}

int ToolHost::CloseConnectionBoxes() {
    if (!window_ || !x11_.Valid()) return 0;
    int closed = 0;
    for (WindowId w : x11_.FindByProcess(process_.Pid()))
        if (w != window_ && x11_.Title(w) == "OpenConnection" && x11_.RequestClose(w)) ++closed;
    if (closed) x11_.SendClick(window_, 1, 1);
    return closed;
}

}  // namespace brevant
