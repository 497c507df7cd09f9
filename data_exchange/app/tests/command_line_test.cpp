/*
 * Tests how start-up options are read from the argument list, one table row per case. Each row
 * goes through the same path: find the launch argument, read the options from its position, then
 * apply them to the global switches. Results are compared both in the returned options and in the
 * globals.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data_exchange/app/core/command_line.h"
#include "hosting/launch_argument.h"

namespace {

// Defined ahead of kCases, which copies it during initialisation; as a std::string it also allows
// kLaunch + " ".
const std::string kLaunch(kLaunchArgument);

struct Case {
    const char* name;
    std::vector<std::string> args;  // argv[0] included
    bool launched, xml, asc;        // the switches as start-up sets them
};

// GoogleTest calls this to show a failing row by name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, OptionsCountOnlyBehindTheLaunchArgument) {
    const Case& c = GetParam();
    const std::optional<size_t> launch_at = FindLaunchArgument(c.args);
    EXPECT_EQ(launch_at.has_value(), c.launched);
    const travan::CommandLineOptions options = travan::ReadCommandLineOptions(c.args, launch_at);
    EXPECT_EQ(options.xml, c.xml);
    EXPECT_EQ(options.asc, c.asc);

    // Both switches start as true, so a row expecting false passes only if applying the options
    // really clears them.
    travan::bXmlFormatOffered = travan::bAscFormatOffered = true;
    travan::ApplyCommandLineOptions(options);
    EXPECT_EQ(travan::bXmlFormatOffered, c.xml);
    EXPECT_EQ(travan::bAscFormatOffered, c.asc);
}

// In last_launch_argument_counts the launch argument stands at 1 and 3; only -ASC at 4 follows the
// last one, so xml stays false.
const Case kCases[] = {
    {"plain", {"travan"}, false, false, false},
    {"launched", {"travan", kLaunch}, true, false, false},
    {"xml_after", {"travan", kLaunch, "-XML"}, true, true, false},
    {"both_after", {"travan", kLaunch, "-ASC", "-XML"}, true, true, true},
    {"xml_before", {"travan", "-XML", kLaunch}, true, false, false},
    {"asc_after_xml_before", {"travan", "-XML", kLaunch, "-ASC"}, true, false, true},
    {"lower_case_xml", {"travan", kLaunch, "-xml", "-Asc"}, true, false, false},
    {"launch_in_other_case", {"travan", "/host", "-XML"}, false, false, false},
    {"launch_with_blank", {"travan", kLaunch + " "}, false, false, false},
    {"program_path_is_scanned", {kLaunch}, true, false, false},
    {"options_without_launch", {"travan", "-XML", "-ASC"}, false, false, false},
    {"last_launch_argument_counts",
     {"travan", kLaunch, "-XML", kLaunch, "-ASC"},
     true,
     false,
     true},
    {"empty", {}, false, false, false},
};

// Row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Args, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
