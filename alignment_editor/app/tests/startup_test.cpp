// The real program started on its own: it needs no launch argument, runs no single-instance
// guard (a second start runs beside the first) and leaves the launcher's values alone.
#include <gtest/gtest.h>

#include "hosting/launch_argument.h"
#include "platform/clock.h"
#include "platform/desktop/process.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/run_program.h"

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

    // A document named on the command line must exist; the program says why it ends.
    const platform::testing::ProgramResult missing =
        platform::testing::RunProgram({DORVEK, "/no/such/file.dvk"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.output.find("cannot open the document /no/such/file.dvk"), std::string::npos)
        << missing.output;
}

}  // namespace
