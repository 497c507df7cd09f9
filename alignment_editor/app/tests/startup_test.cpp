// The real program started on its own: it needs no launch argument, runs no single-instance
// guard (a second start runs beside the first) and leaves the launcher's values alone.
#include <gtest/gtest.h>

#include "hosting/launch_argument.h"
#include "platform/clock.h"
#include "platform/desktop/process.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

namespace {

TEST(DorvekStartup, RunsWithoutArgumentTwiceAndWritesNoLauncherValues) {
    platform::desktop::Process first, second;
    ASSERT_TRUE(first.Start(DORVEK, {}));
    ASSERT_TRUE(second.Start(DORVEK, {std::string(kLaunchArgument)}));
    platform::Sleep(1500);
    EXPECT_FALSE(first.HasExited());
    EXPECT_FALSE(second.HasExited());
    const platform::RegistryKey launcher(platform::RegRoot::LocalMachine, platform::keys::kBrevant);
    EXPECT_FALSE(launcher.GetDword(platform::keys::kActive).has_value());
    EXPECT_FALSE(launcher.GetDword(platform::keys::kBeClosed).has_value());
    first.Kill();
    second.Kill();

    // A document named on the command line must exist.
    platform::desktop::Process missing;
    ASSERT_TRUE(missing.Start(DORVEK, {"/no/such/file.dvk"}));
    ASSERT_TRUE(missing.WaitForExit(10000));
    EXPECT_EQ(missing.ExitCode(), 1);
}

}  // namespace
