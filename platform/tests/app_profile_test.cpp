/*
 * Checks how AppProfile maps sections and entries to registry keys, mostly by writing through the
 * profile and reading back through it or through RegistryKey. The tests share the current user's
 * Software key, which the fixture deletes before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/app_profile.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

namespace platform {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class AppProfileTest : public ::testing::Test {
protected:
    // Without this, entries written by an earlier test would be found where defaults are expected,
    // and the check for an empty Software key would fail.
    void SetUp() override { RegistryKey(RegRoot::CurrentUser, "Software").Delete(); }
    const AppProfile profile_{keys::kWizardProfile, "Travan"};
};

TEST_F(AppProfileTest, SectionsAreSubKeysOfTheProgramsKeyWithUtf8Names) {
    const std::string program_key = std::string("Software\\") + keys::kWizardProfile + "\\Travan";
    EXPECT_EQ(profile_.KeyPath(), program_key);
    EXPECT_EQ(profile_.KeyPath("Settings"), program_key + "\\Settings");

    ASSERT_TRUE(profile_.WriteInt("", "LogFile", 1));
    ASSERT_TRUE(profile_.WriteString("Settings", "Filter", "Text files (*.txt)"));
    // Section, entry and value all hold non-ASCII text, so a wrong conversion in one of them shows
    // up in the checks below.
    ASSERT_TRUE(profile_.WriteString("Größe", "Länge", "über"));

    const RegistryKey program(RegRoot::CurrentUser, program_key);
    EXPECT_EQ(program.GetDword("LogFile"), 1u);  // the unnamed section is the key itself
    EXPECT_TRUE(Contains(program.SubKeyNames(), "Settings"));
    EXPECT_TRUE(Contains(program.SubKeyNames(), "Größe"));
    EXPECT_TRUE(Contains(RegistryKey(RegRoot::CurrentUser, "Software").SubKeyNames(),
                         keys::kWizardProfile));
    EXPECT_EQ(RegistryKey(RegRoot::CurrentUser, program_key + "\\Settings").GetString("Filter"),
              "Text files (*.txt)");
    EXPECT_EQ(profile_.GetString("Größe", "Länge"), "über");
    EXPECT_EQ(profile_.GetInt("", "LogFile", 0), 1);
    // Another program under the same profile key keeps its own values.
    EXPECT_EQ(AppProfile(keys::kWizardProfile, "Other").GetInt("", "LogFile", 7), 7);
}

TEST_F(AppProfileTest, MissingValuesAndValuesOfAnotherTypeGiveTheDefaults) {
    EXPECT_EQ(profile_.GetInt("", "LogFile", 0), 0);
    // Here the section is missing too, not just the entry.
    EXPECT_EQ(profile_.GetInt("Nowhere", "x", -3), -3);
    EXPECT_EQ(profile_.GetString("", "Name", "fallback"), "fallback");
    ASSERT_TRUE(profile_.WriteString("", "Number", "12"));
    ASSERT_TRUE(profile_.WriteInt("", "Text", 5));
    // The entry holds the string "12", which is not parsed as a number: the default 9 comes back.
    EXPECT_EQ(profile_.GetInt("", "Number", 9), 9);
    EXPECT_EQ(profile_.GetString("", "Text", "t"), "t");
    ASSERT_TRUE(profile_.WriteInt("", "Negative", -2));
    // The sign has to survive storage; neither the default 0 nor a large positive number will do.
    EXPECT_EQ(profile_.GetInt("", "Negative", 0), -2);
}

TEST_F(AppProfileTest, ANullValueDeletesTheEntry) {
    ASSERT_TRUE(profile_.WriteString("Recent", "File1", "/home/u/a.txt"));
    EXPECT_TRUE(profile_.WriteString("Recent", "File1", std::nullopt));
    EXPECT_EQ(profile_.GetString("Recent", "File1", "gone"), "gone");
    // Deleting an entry that does not exist counts as success, so callers need not check for it
    // first.
    EXPECT_TRUE(profile_.WriteString("Recent", "File1", std::nullopt)) << "already gone";
}

TEST_F(AppProfileTest, AProfileWithoutKeyReadsDefaultsAndWritesNothing) {
    const AppProfile none;
    EXPECT_FALSE(none.IsSet());
    EXPECT_FALSE(none.WriteInt("", "LogFile", 1));
    EXPECT_FALSE(none.WriteString("", "x", "y"));
    EXPECT_EQ(none.GetInt("", "LogFile", 4), 4);
    // The fixture emptied Software, so a sub-key here could only come from the refused writes.
    EXPECT_TRUE(RegistryKey(RegRoot::CurrentUser, "Software").SubKeyNames().empty());
}

TEST_F(AppProfileTest, TheCurrentProfileIsTheOneChosenAtStartUp) {
    AppProfile::SetCurrent(profile_);
    EXPECT_EQ(AppProfile::Current().KeyPath(), profile_.KeyPath());
    // The current profile outlasts this test, so an unset one is put back for whatever runs later
    // in the process.
    AppProfile::SetCurrent(AppProfile());
    EXPECT_FALSE(AppProfile::Current().IsSet());
}

}  // namespace
}  // namespace platform
