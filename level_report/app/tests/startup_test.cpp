// The real program: refused without the launch argument, one instance with it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hosting/launch_argument.h"
#include "level_report/app/lunmark_app.h"
#include "platform/desktop/process.h"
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
          Case{{"Lunmark", kLaunch + " "}, false}})
        EXPECT_EQ(CLunmarkApp::LaunchedByLauncher(c.args), c.launched) << c.args.back();

    // Started by hand, it ends at once without a window or a word.
    const auto result = platform::testing::RunProgram({LUNMARK});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "");
}

TEST(LunmarkStartup, ASecondInstanceEndsAndTheFirstRunsOn) {
    platform::desktop::Process first;
    ASSERT_TRUE(first.Start(LUNMARK, {kLaunch}));
    // Once the first holds its guard, a second start ends with 1.
    bool refused = false;
    for (int i = 0; i < 80 && !refused && !first.HasExited(); ++i) {
        platform::desktop::Process second;
        ASSERT_TRUE(second.Start(LUNMARK, {kLaunch}));
        if (second.WaitForExit(10000) && second.ExitCode() == 1) {
            refused = true;
        } else {
            second.Kill();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(first.HasExited());
    first.Kill();
}

}  // namespace
