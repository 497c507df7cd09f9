/*
 * Checks the close hook through the registry value it writes, for a close that destroys the frame,
 * one that keeps it and one that throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "hosting/active_flags.h"
#include "hosting/close_hook.h"
#include "platform/registry.h"

namespace {

using platform::RegistryKey;
using platform::RegRoot;

const RegistryKey kLauncher(RegRoot::LocalMachine, kLauncherKey);

TEST(MainFrameCloseHook, ActiveIsZeroWhileTheCloseAsksAndOneAfterEitherWay) {
    for (const bool frame_goes : {false, true}) {
        // Also keeps the 1 left by the first round from reaching the second.
        kLauncher.Delete();  // the first writer creates the key
        auto frame = std::make_unique<int>(7);
        std::optional<uint32_t> active_while_asked;
        MainFrameCloseHook([&] {
            // Read here because the bracket is open only during the callback. If the callback did
            // not run, the optional would stay empty and the comparison with 0 would fail.
            active_while_asked = kLauncher.GetDword("Active");
            if (frame_goes) frame.reset();
        });
        EXPECT_EQ(active_while_asked, 0u) << frame_goes;
        EXPECT_EQ(kLauncher.GetDword("Active"), 1u) << frame_goes;
        EXPECT_EQ(frame == nullptr, frame_goes);
    }
}

TEST(MainFrameCloseHook, ACloseThatThrowsStillEndsWithActiveOne) {
    kLauncher.SetDword("Active", 1);
    EXPECT_THROW(MainFrameCloseHook([] { throw std::runtime_error("gone"); }), std::runtime_error);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

}  // namespace
