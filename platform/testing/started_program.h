#pragma once
// A real program a test starts as its own process (header only: for tests that link
// platform_desktop): the window it registers once it shows its frame, and its end whatever way
// the test leaves.
#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop/process.h"
#include "platform/single_instance.h"

namespace platform::testing {

// The window `process` registered under `class_name`, once it shows it; nothing when the
// process ends first or 10 s pass.
inline std::optional<platform::RegisteredWindow> WaitForWindow(platform::desktop::Process& process,
                                                               const char* class_name) {
    for (int i = 0; i < 400 && !process.HasExited(); ++i) {
        const auto window = platform::FindWindowClass(class_name);
        if (window && window->pid == process.Pid() && window->window_id != 0) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return std::nullopt;
}

// Ends a started program whatever way the test leaves.
struct KillOnExit {
    platform::desktop::Process& process;
    ~KillOnExit() {
        if (process.Started() && !process.HasExited()) process.Kill();
    }
};

}  // namespace platform::testing
