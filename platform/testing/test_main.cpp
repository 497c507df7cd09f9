// The main of every test program: the process gets folders of its own for the suite's state
// (see ProcessRoots), then runs its tests. Listing the tests goes the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#include "platform/testing/process_roots.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    try {
        const platform::testing::ProcessRoots roots;
        return RUN_ALL_TESTS();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "test main: %s\n", e.what());
        return 1;
    }
}
