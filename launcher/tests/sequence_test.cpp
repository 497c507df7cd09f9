#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "launcher/modules.h"
#include "launcher/window_size.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

using brevant::FormatSequence;
using brevant::ParseSequence;

TEST(Sequence, ParsesModuleNumbersBeforeEachComma) {
    const struct {
        const char* text;
        std::vector<int> modules;
    } cases[] = {
        {"0,1,3,", {0, 1, 3}},
        {"3,0,", {3, 0}},
        {"0,1,3", {0, 1}},  // text after the last comma is ignored
        {"7,7,", {7, 7}},
        {" 4 ,2x,", {4, 2}},  // the leading number of a piece, as the C conversion reads it
        {"", {}},
        // Numbers that name no tool never reach the list: no tab, no start of a bare folder.
        {"-1,6,8,99999999999,abc,,5,", {5}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSequence(c.text), c.modules) << c.text;
    EXPECT_EQ(FormatSequence({3, 0, 7}), "3,0,7,");
    EXPECT_EQ(FormatSequence({}), "");
}

TEST(Sequence, LoadsTheDefaultWithoutAnIniFileAndStoresInTheWindowsFolder) {
    const platform::testing::ScopedTempDir tmp("launcher-seq");
    const std::string dir = tmp.path();
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", dir);
    EXPECT_EQ(brevant::LoadSequence(), (std::vector<int>{0, 1, 3}));

    ASSERT_TRUE(brevant::StoreSequence({3, 0}));
    EXPECT_EQ(platform::ReadFile(dir + "/Brevant.INI").value_or(""),
              "[LastUserData]\r\nLastSequence=3,0,\r\n");
    EXPECT_EQ(brevant::LoadSequence(), (std::vector<int>{3, 0}));

    // Only the first 127 characters are read.
    std::string long_text(122, ' ');
    long_text += "2,4,";
    platform::WriteProfileString("Brevant.INI", "LastUserData", "LastSequence", "1," + long_text);
    EXPECT_EQ(brevant::LoadSequence(), (std::vector<int>{1, 2}));
}

// The window's size between runs: the first size shows the largest tool's form, a stored size
// comes back grown to the smallest window, a broken entry gives the first size again.
TEST(WindowSize, FirstSizeStoredSizeAndTheSmallestWindow) {
    const platform::testing::ScopedTempDir tmp("launcher-size");
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", tmp.path());
    EXPECT_EQ(brevant::LoadWindowSize(), brevant::kFirstWindow);
    const struct {
        const char* stored;
        brevant::WindowSize loaded;
    } cases[] = {
        {"1000,800", {1000, 800}},           {"300,200", brevant::kSmallestWindow},
        {"1000,200", {1000, 546}},           {"1000", brevant::kFirstWindow},
        {"10x0,800", brevant::kFirstWindow}, {"-5,800", brevant::kFirstWindow},
        {"", brevant::kFirstWindow},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::WriteProfileString(brevant::kIniFile, brevant::kSection,
                                                 brevant::kWindowSizeKey, c.stored));
        EXPECT_EQ(brevant::LoadWindowSize(), c.loaded) << c.stored;
    }
    ASSERT_TRUE(brevant::StoreWindowSize({1024, 768}));
    EXPECT_EQ(platform::GetProfileString(brevant::kIniFile, brevant::kSection,
                                         brevant::kWindowSizeKey, ""),
              "1024,768");
}
