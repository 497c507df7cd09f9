#pragma once
// An X server of the test process's own, for the tests in which windows of several processes
// meet: each such test process runs on a display nobody else uses, so these tests run side by
// side without one test's windows, focus or pointer reaching another's. The server picks a free
// display itself and admits only clients holding its cookie.
#include <string>

namespace platform::testing {

// Starts Xvfb with its cookie file in `folder` (a folder of the process's own), points DISPLAY
// and XAUTHORITY at it and gives the display's name. The server ends with the process (it gets
// SIGTERM when the process is gone, killed or not), so whatever still talks to the display at
// exit finds it there. Throws std::runtime_error when the server does not come up.
std::string StartOwnXServer(const std::string& folder);

// Whether the test program is asked for an X server of its own (SUITE_X_SERVER=own, which the
// build sets for the x11 tests).
bool WantsOwnXServer();

}  // namespace platform::testing
