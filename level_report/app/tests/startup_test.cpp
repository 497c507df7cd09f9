// The real program: refused without the launch argument, one instance with it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/profile.h"
#include "platform/testing/run_program.h"

namespace {

const std::string kLaunch(kLaunchArgument);

TEST(LunmarkStartup, OnlyTheLaunchArgumentAsWrittenStartsIt) {
    struct Case {
        std::vector<std::string> args;
        bool launched;
    };
    for (const auto& c :
         {Case{{"Lunmark"}, false}, Case{{"Lunmark", kLaunch}, true},
          Case{{"Lunmark", kLaunch, "x.mdt"}, true}, Case{{"Lunmark", "/host"}, false},
          Case{{"Lunmark", kLaunch + " "}, false}}) {
        EXPECT_EQ(FindLaunchArgument(c.args).has_value(), c.launched) << c.args.back();
        if (c.launched) continue;
        // Started so, it ends at once without a window or a word.
        std::vector<std::string> command = c.args;
        command.front() = LUNMARK;
        const auto result = platform::testing::RunProgram(command);
        EXPECT_EQ(result.exit_code, 1) << c.args.back();
        EXPECT_EQ(result.output, "") << c.args.back();
    }
}

TEST(LunmarkStartup, ASecondInstanceEndsAndTheFirstRunsOn) {
    platform::desktop::Process first;
    ASSERT_TRUE(first.Start(LUNMARK, {kLaunch}));
    // Once the first holds its guard (it notes the guard in its profile ini), a second start
    // ends with 1.
    bool held = false;
    for (int i = 0; i < 400 && !held && !first.HasExited(); ++i) {
        held = platform::GetProfileString("Lunmark.INI", "SingleInstance", "MutexName", "") ==
               "Lunmark Class";
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(held) << "the first instance did not take its guard";
    platform::desktop::Process second;
    ASSERT_TRUE(second.Start(LUNMARK, {kLaunch}));
    ASSERT_TRUE(second.WaitForExit(10000));
    EXPECT_EQ(second.ExitCode(), 1);
    EXPECT_FALSE(first.HasExited());
    first.Kill();
}

}  // namespace
