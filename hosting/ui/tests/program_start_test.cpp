// The shared start-up: its launch rule, and the whole start-up as a program runs it, a process
// of its own (the probe) under the environment a user gives it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosting/launch_argument.h"
#include "hosting/ui/program_start.h"
#include "platform/desktop/process.h"
#include "platform/testing/main_args.h"
#include "platform/testing/run_program.h"
#include "platform/testing/started_program.h"
#include "platform/testing/user_locale.h"

namespace {

const std::string kLaunch(kLaunchArgument);

bool Says(const platform::testing::ProgramResult& result, const std::string& line) {
    return result.output.find(line + "\n") != std::string::npos;
}

TEST(ProgramStart, WithoutTheLaunchArgumentNothingIsMade) {
    for (const std::string& arg : {std::string("/host"), kLaunch + "X", std::string()}) {
        const auto result = platform::testing::RunProgram({START_PROBE, arg});
        EXPECT_EQ(result.exit_code, 1) << arg;
        EXPECT_EQ(result.output, "") << arg;
    }
}

// A program the launcher starts without coordinating with it runs with the argument or
// without; where it stands is known either way.
TEST(ProgramStart, AProgramThatIgnoresTheLaunchArgumentRunsWithOrWithoutIt) {
    using Launch = hosting::ui::ProgramStart::Launch;
    const struct {
        std::vector<std::string> args;
        Launch launch;
        bool runs;
        std::optional<size_t> at;
    } cases[] = {
        {{"/x/tool"}, Launch::Required, false, std::nullopt},
        {{"/x/tool", kLaunch}, Launch::Required, true, 1},
        {{"/x/tool"}, Launch::Ignored, true, std::nullopt},
        {{"/x/tool", kLaunch, "/data/a.ipt"}, Launch::Ignored, true, 1},
    };
    for (const auto& c : cases) {
        platform::testing::MainArgs args(c.args);
        hosting::ui::ProgramStart start;
        EXPECT_EQ(start.ReadCommandLine(args.argc, args.argv.data(), c.launch), c.runs)
            << c.args.size();
        EXPECT_EQ(start.LaunchArgument(), c.at) << c.args.size();
        EXPECT_EQ(start.Arguments(), c.args);
    }
}

// Under a German user's locale: the boxes and the quit rule in force, the guard named by the
// title's first line, numbers with a point, messages in the user's locale.
TEST(ProgramStart, UnderAGermanLocaleARealNumberKeepsItsPoint) {
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    const auto result = platform::testing::RunProgram({START_PROBE, kLaunch});
    ASSERT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(Says(result, "boxes=1")) << result.output;
    EXPECT_TRUE(Says(result, "quit with last window=0")) << result.output;
    EXPECT_TRUE(Says(result, "guard=start probe Class")) << result.output;
    EXPECT_TRUE(Says(result, "numeric=C")) << result.output;
    EXPECT_TRUE(Says(result, "messages=de_DE.UTF-8")) << result.output;
    EXPECT_TRUE(Says(result, "typed=2.50")) << result.output;
}

TEST(ProgramStart, ASecondStartEndsWhileTheFirstRuns) {
    platform::desktop::Process first;
    const platform::testing::KillOnExit end_first{first};
    ASSERT_TRUE(first.Start(START_PROBE, {kLaunch, "--hold"}));
    ASSERT_TRUE(platform::testing::WaitForWindow(first, "start probe Class"))
        << "the first did not register its frame";
    const auto second = platform::testing::RunProgram({START_PROBE, kLaunch});
    EXPECT_EQ(second.exit_code, 1) << second.output;
    EXPECT_EQ(second.output, "");
}

}  // namespace
