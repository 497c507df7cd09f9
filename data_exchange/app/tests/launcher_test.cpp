// The real launcher starts the real program beside it and lays its frame under its tab strip;
// closing the launcher closes the program through its save prompt.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop/process.h"
#include "platform/desktop/x11_windows.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::desktop::Process;
using platform::desktop::X11Display;

template <typename Done>
bool WaitUntil(Done done, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 50) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

TEST(UnderTheLauncher, TravanRunsHostedAndClosesWithTheLauncher) {
    const X11Display x;
    ASSERT_TRUE(x.Valid()) << "needs an X display";
    const platform::testing::ScopedTempDir tmp("travan-hosted");
    const platform::testing::ScopedEnv tmpdir("TMPDIR", tmp.path());
    const platform::RegistryKey launcher_key(platform::RegRoot::LocalMachine,
                                             platform::keys::kBrevant);

    Process brevant;
    std::optional<platform::RegisteredWindow> travan;
    // Whatever fails, nothing of this test keeps running (or holds the test's output open).
    const struct Cleanup {
        Process& brevant;
        std::optional<platform::RegisteredWindow>& travan;
        ~Cleanup() {
            if (brevant.Started() && !brevant.HasExited()) brevant.Kill();
            if (travan && platform::FindWindowClass("Travan Class"))
                ::kill(pid_t(travan->pid), SIGKILL);
        }
    } cleanup{brevant, travan};
    ASSERT_TRUE(brevant.Start(BREVANT, {}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            travan = platform::FindWindowClass("Travan Class");
            return travan && travan->window_id != 0;
        },
        20000))
        << "the launcher did not start travan";

    // Hosted: the launcher lays the frame over its own window, below its tab strip.
    const auto launcher_windows = x.FindByProcess(brevant.Pid());
    ASSERT_FALSE(launcher_windows.empty());
    platform::desktop::Rect outer{};
    ASSERT_TRUE(x.Geometry(launcher_windows.front(), outer));
    platform::desktop::Rect frame{};
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto mine = x.FindByProcess(travan->pid);
            return !mine.empty() && x.Geometry(mine.front(), frame) && frame.x >= outer.x &&
                   frame.y > outer.y && frame.x + frame.width <= outer.x + outer.width &&
                   frame.y + frame.height <= outer.y + outer.height;
        },
        10000))
        << "travan's frame " << frame.x << "," << frame.y << " " << frame.width << "x"
        << frame.height << " does not lie in the launcher's " << outer.x << "," << outer.y << " "
        << outer.width << "x" << outer.height;

    const auto windows = x.FindByProcess(brevant.Pid());
    ASSERT_FALSE(windows.empty());
    for (auto w : windows) x.RequestClose(w);
    x.Flush();
    EXPECT_TRUE(brevant.WaitForExit(20000)) << "the launcher did not end";
    EXPECT_TRUE(WaitUntil([&] { return !platform::FindWindowClass("Travan Class"); }, 10000))
        << "travan did not end with the launcher";
    EXPECT_EQ(launcher_key.GetDword(platform::keys::kActive), 1u);
}

}  // namespace
