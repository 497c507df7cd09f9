#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data_exchange/app/core/command_line.h"
#include "hosting/launch_argument.h"

namespace {

const std::string kLaunch(kLaunchArgument);

struct Case {
    const char* name;
    std::vector<std::string> args;  // argv[0] included
    bool launched, xml, asc;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, ScansFromTheLastToTheFirst) {
    const Case& c = GetParam();
    const travan::CommandLineScan scan = travan::ScanCommandLine(c.args);
    EXPECT_EQ(scan.launched, c.launched);
    EXPECT_EQ(scan.xml, c.xml);
    EXPECT_EQ(scan.asc, c.asc);

    std::vector<const char*> argv;
    for (const auto& a : c.args) argv.push_back(a.c_str());
    travan::bXmlFormatOffered = travan::bAscFormatOffered = true;
    EXPECT_EQ(travan::ApplyCommandLine(int(argv.size()), argv.data()), c.launched);
    EXPECT_EQ(travan::bXmlFormatOffered, c.launched && c.xml);
    EXPECT_EQ(travan::bAscFormatOffered, c.launched && c.asc);
}

const Case kCases[] = {
    {"plain", {"travan"}, false, false, false},
    {"launched", {"travan", kLaunch}, true, false, false},
    {"xml_after", {"travan", kLaunch, "-XML"}, true, true, false},
    {"both_after", {"travan", kLaunch, "-ASC", "-XML"}, true, true, true},
    {"xml_before", {"travan", "-XML", kLaunch}, true, false, false},
    {"asc_after_xml_before", {"travan", "-XML", kLaunch, "-ASC"}, true, false, true},
    {"lower_case_xml", {"travan", kLaunch, "-xml", "-Asc"}, true, false, false},
    {"launch_in_other_case", {"travan", "/host", "-XML"}, false, true, false},
    {"launch_with_blank", {"travan", kLaunch + " "}, false, false, false},
    {"program_path_is_scanned", {kLaunch}, true, false, false},
    {"options_without_launch", {"travan", "-XML", "-ASC"}, false, true, true},
    {"empty", {}, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Args, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
