// The real program as its own process, offscreen: refused without the launch argument, and a
// second start ends while the first runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/testing/run_program.h"
#include "platform/testing/started_program.h"

namespace {

constexpr char kClassName[] = "ulmar Class";
const std::string kUlmar = ULMAR;
const std::string kLaunch(kLaunchArgument);

using platform::testing::KillOnExit;

// Gives back an empty optional when the window never came, so callers test it before reading the
// process id.
std::optional<platform::RegisteredWindow> WaitForWindow(platform::desktop::Process& process) {
    return platform::testing::WaitForWindow(process, kClassName);
}

// The three command lines cover no argument at all, a different argument, and the launch argument
// with one letter too many. The last shows that a matching beginning is not enough, even with a
// further switch behind it.
TEST(UlmarStartup, WithoutTheLaunchArgumentEndsAtOnceWithoutAWindowOrFile) {
    for (const auto& args :
         {std::vector<std::string>{kUlmar}, std::vector<std::string>{kUlmar, "/host"},
          std::vector<std::string>{kUlmar, kLaunch + "X", "/RECOVERY"}}) {
        const auto result = platform::testing::RunProgram(args);
        EXPECT_EQ(result.exit_code, 1) << result.output;
        EXPECT_EQ(result.output, "") << "it ends without a message";
    }
    // Looked at after all three runs, so a window registration or settings file left by one of
    // them would show here.
    EXPECT_FALSE(platform::FindWindowClass(kClassName).has_value());
    for (const char* name : {"ULMAR.INI", "ulmar.INI", "HALVO_WB.INI"})
        EXPECT_FALSE(platform::FileExists(platform::WindowsDir() + "/" + name)) << name;
}

TEST(UlmarStartup, ASecondStartEndsWhileTheFirstRunsOn) {
    platform::desktop::Process first;
    // Declared after the process and so destroyed before it, also when an ASSERT leaves the test
    // early.
    const KillOnExit end_first{first};
    ASSERT_TRUE(first.Start(kUlmar, {kLaunch}));
    const auto window = WaitForWindow(first);
    ASSERT_TRUE(window.has_value()) << "the first instance never showed its frame";
    // The first instance has written its program path and process id here by the time its window
    // is found; the id is stored as decimal text under "ThreadId".
    const std::string guard_ini = platform::WindowsDir() + "/ulmar.INI";
    EXPECT_EQ(platform::GetProfileString(guard_ini, "SingleInstance", "ModuleFileName", ""),
              kUlmar);
    EXPECT_EQ(platform::GetProfileString(guard_ini, "SingleInstance", "ThreadId", ""),
              std::to_string(first.Pid()));

    // The second run is given the correct launch argument, so exit code 1 here comes from the
    // running first instance and not from a refused command line.
    const auto second = platform::testing::RunProgram({kUlmar, kLaunch});
    EXPECT_EQ(second.exit_code, 1) << second.output;
    EXPECT_FALSE(first.HasExited());
    // The registration still carries the first process's id: the second start did not take it
    // over.
    EXPECT_EQ(platform::FindWindowClass(kClassName)->pid, first.Pid());
}

}  // namespace
