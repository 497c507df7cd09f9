// The real program, started as the launcher starts it and otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data_exchange/drivers/trace_log.h"
#include "hosting/launch_argument.h"
#include "platform/app_profile.h"
#include "platform/desktop/process.h"
#include "platform/files.h"
#include "platform/registry_keys.h"
#include "platform/single_instance.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/started_program.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::testing::RunProgram;
using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

constexpr char kClassName[] = "Travan Class";
const std::string kTravan = std::string(TRAVAN);
const std::string kLaunch(kLaunchArgument);

// Names the same profile key that InitInstance makes current, so a value written here is what the
// started program reads.
const platform::AppProfile kProfile(platform::keys::kWizardProfile, "Travan");

using platform::testing::KillOnExit;

std::optional<platform::RegisteredWindow> WaitForWindow(platform::desktop::Process& process) {
    return platform::testing::WaitForWindow(process, kClassName);
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kTravan)) << kTravan; }
    std::string LogPath() const { return tmp_.File(travan::kTraceLogFileName); }

    ScopedTempDir tmp_{"travan-tmp"};
    // Must stay declared after tmp_, whose path it takes while the members are initialised in
    // order; the started program then puts its trace log in this folder.
    ScopedEnv tmpdir_{"TMPDIR", tmp_.path()};
};

TEST_F(Startup, WithoutTheLaunchArgumentEndsAtOnceWithoutAWindow) {
    // With the log switched on, a missing log file shows that the program ended before opening it,
    // not that logging was off.
    kProfile.WriteInt("", "LogFile", 1);
    for (const auto& args :
         {std::vector<std::string>{kTravan}, std::vector<std::string>{kTravan, "/host", "-XML"}}) {
        const auto result = RunProgram(args);
        EXPECT_EQ(result.exit_code, 1) << result.output;
        EXPECT_EQ(result.output, "") << "it ends without a message";
    }
    EXPECT_FALSE(platform::FindWindowClass(kClassName).has_value());
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << "nothing is prepared before the check";
}

TEST_F(Startup, RunsWithItAndASecondStartEndsWhileTheFirstStays) {
    kProfile.WriteInt("", "LogFile", 1);
    // The old text is there so that the empty file read later proves the log was replaced, not
    // appended to.
    const std::string old_log = tmp_.Write(travan::kTraceLogFileName, "an earlier run\r\n");

    platform::desktop::Process first;
    // Declared after the process, so it is destroyed first and still has a valid process when a
    // failed ASSERT leaves the test early.
    const KillOnExit end_first{first};
    ASSERT_TRUE(first.Start(kTravan, {kLaunch, "-XML"}));
    // InitInstance registers the frame after opening the trace log, so once the window is found
    // the log can be checked without a race.
    const auto window = WaitForWindow(first);
    ASSERT_TRUE(window.has_value()) << "the first instance never showed its frame";
    // The trace log is created anew at start-up.
    EXPECT_EQ(platform::ReadFile(old_log), "");

    // This start passes the launch check but stops at the instance guard, before the log or a
    // frame is made.
    const auto second = RunProgram({kTravan, kLaunch});
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_FALSE(first.HasExited()) << "the first instance stays";
    const auto still = platform::FindWindowClass(kClassName);
    ASSERT_TRUE(still.has_value());
    EXPECT_EQ(still->pid, first.Pid());

    first.Kill();
    EXPECT_TRUE(first.WaitForExit(5000));
}

TEST_F(Startup, LogFileZeroMakesNoLog) {
    // Zero is also the default when reading, but writing it overrides a 1 left under this key.
    kProfile.WriteInt("", "LogFile", 0);
    platform::desktop::Process travan;
    const KillOnExit end_travan{travan};
    ASSERT_TRUE(travan.Start(kTravan, {kLaunch}));
    // Checking for the log only makes sense after this wait, because earlier it might simply not
    // have been created yet.
    ASSERT_TRUE(WaitForWindow(travan).has_value());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
    travan.Kill();
    EXPECT_TRUE(travan.WaitForExit(5000));
}

}  // namespace
