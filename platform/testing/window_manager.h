#pragma once
// A window manager on the test process's own X server, as a user's desktop has one: it frames
// the windows (reparents them), stacks them by their owners and layers, and hands out the
// focus. The x11 tests run under it unless SUITE_WINDOW_MANAGER=none asks for the bare server.
#include <string>

namespace platform::testing {

// The window manager program the tests ask for: "openbox" unless SUITE_WINDOW_MANAGER names
// another; empty for "none".
std::string WantedWindowManager();

// Starts `program` on $DISPLAY (the process's own server) with its log in `folder` and waits
// until it manages the screen (it owns the WM_S0 selection). It ends with the process. Throws
// std::runtime_error when it does not come up.
void StartWindowManager(const std::string& program, const std::string& folder);

}  // namespace platform::testing
