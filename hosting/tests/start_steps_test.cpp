// The steps every program's start-up shares without Qt: the launch argument and the process
// locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosting/launch_argument.h"
#include "hosting/process_locale.h"
#include "platform/testing/user_locale.h"

namespace {

// The search runs from the end: with the argument at 1 and 3 the result is 3. Index 0 counts like
// any other place, and a different case, an added letter or a leading space is no match.
TEST(LaunchArgument, FoundFromTheLastArgumentToTheProgramNameExactly) {
    const std::string launch(kLaunchArgument);
    const struct {
        std::vector<std::string> args;
        std::optional<size_t> at;
    } cases[] = {
        {{"/x/ulmar", launch}, 1},
        {{launch, "/RECOVERY"}, 0},  // where the program's name stands
        {{"/x/ulmar", launch, "-XML", launch}, 3},
        {{"/x/ulmar", "/host"}, std::nullopt},
        {{"/x/ulmar", launch + "X"}, std::nullopt},
        {{"/x/ulmar", " " + launch}, std::nullopt},
        {{"/x/ulmar"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets make empty arguments and leading spaces visible in the failure message.
        for (const std::string& a : c.args) line += "[" + a + "]";
        EXPECT_EQ(FindLaunchArgument(c.args), c.at) << line;
    }
}

TEST(LaunchArgument, OverMainsArguments) {
    const char* launched[] = {"/x/tool", "/HOST", nullptr};
    const char* plain[] = {"/x/tool", "file.frt", nullptr};
    EXPECT_TRUE(HasLaunchArgument(2, launched));
    EXPECT_FALSE(HasLaunchArgument(2, plain));
    // With a count of 0 the null array must not be read.
    EXPECT_FALSE(HasLaunchArgument(0, nullptr));
    EXPECT_EQ(CommandLineArguments(2, launched), (std::vector<std::string>{"/x/tool", "/HOST"}));
}

// Argument 0 goes by its position, whatever it says. "-XML" and the empty string are dropped as
// well, while "/host" stays because its case differs from the launch argument's.
TEST(LaunchArgument, FileArgumentsLeaveOutTheNameOptionsAndTheLaunchArgument) {
    const std::string launch(kLaunchArgument);
    using Args = std::vector<std::string>;
    const struct {
        Args args, files;
    } cases[] = {
        {{"/x/tool", launch}, {}},
        {{"/x/tool", "/data/a.frt", launch, "b.frt"}, {"/data/a.frt", "b.frt"}},
        {{"/x/tool", "-XML", "", "/host"}, {"/host"}},  // only the argument as written is left out
        {{"/x/tool"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += "[" + a + "]";
        EXPECT_EQ(FileArguments(c.args), c.files) << line;
    }
}

// Under a German user's locale numbers keep their point; the rest follows the user.
TEST(ProcessLocale, NumbersInTheCLocaleTheRestTheUsers) {
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    // The comma has to be in force before the call, or the point found afterwards would prove
    // nothing about SetProcessLocale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "as QApplication leaves it";

    SetProcessLocale();
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    char text[16];
    // Both snprintf and strtod follow LC_NUMERIC. With a decimal comma, 2.5 would print as "2,50",
    // and strtod would stop at the point in "2.75" and return 2.
    std::snprintf(text, sizeof text, "%.2f", 2.5);
    EXPECT_STREQ(text, "2.50");
    EXPECT_DOUBLE_EQ(std::strtod("2.75", nullptr), 2.75);
    // A null locale name only queries the category, so these checks change nothing.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "de_DE.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
}

}  // namespace
