// The main of every test program: the process gets folders of its own for the suite's state
// (see ProcessRoots) and, when asked, an X server of its own with a window manager on it, then
// runs its tests. Listing the tests goes the same way, without the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/testing/process_roots.h"
#include "platform/testing/window_manager.h"
#include "platform/testing/x_server.h"

int main(int argc, char** argv) {
    // The locale of the environment, as every program of the suite runs under it (Qt sets it).
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleMock(&argc, argv);
    try {
        const platform::testing::ProcessRoots roots;
        if (platform::testing::WantsOwnXServer() && !GTEST_FLAG_GET(list_tests)) {
            platform::testing::StartOwnXServer(roots.path());
            const std::string manager = platform::testing::WantedWindowManager();
            if (!manager.empty()) platform::testing::StartWindowManager(manager, roots.path());
        }
        return RUN_ALL_TESTS();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test main: %s\n", e.what());
        return 1;
    }
}
