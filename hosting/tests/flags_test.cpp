#include <gtest/gtest.h>

#include "hosting/active_flags.h"
#include "platform/registry.h"

using platform::RegistryKey;
using platform::RegRoot;

class ActiveFlags : public ::testing::Test {
protected:
    void SetUp() override { key_.Delete(); }
    RegistryKey key_{RegRoot::LocalMachine, kLauncherKey};
};

TEST_F(ActiveFlags, ReaderThatFindsTheKeyMissingCreatesItWithItsValueAtOne) {
    EXPECT_TRUE(IsActiveFlagSet());
    EXPECT_EQ(key_.GetDword("Active"), 1u);
    EXPECT_FALSE(key_.GetDword("BeClosed"));

    key_.Delete();
    EXPECT_TRUE(IsBeClosedFlagSet());
    EXPECT_EQ(key_.GetDword("BeClosed"), 1u);
    EXPECT_FALSE(key_.GetDword("Active"));
}

TEST_F(ActiveFlags, MissingValuesInAnExistingKeyTakeTheirDefaults) {
    ASSERT_TRUE(key_.Create());
    EXPECT_EQ(GetActiveFlag(), 0u);  // blocks the launcher until a tool writes it
    EXPECT_FALSE(IsActiveFlagSet());
    EXPECT_TRUE(IsBeClosedFlagSet());
    EXPECT_TRUE(key_.ValueNames().empty()) << "readers of an existing key write nothing";

    // A value of another type reads as missing.
    key_.SetString("Active", "1");
    key_.SetString("BeClosed", "0");
    EXPECT_EQ(GetActiveFlag(), 0u);
    EXPECT_TRUE(IsBeClosedFlagSet());
}

TEST_F(ActiveFlags, WritersCreateTheKeyAndOnlyOneCountsAsSet) {
    SetLauncherActiveFlag(2);
    EXPECT_EQ(GetActiveFlag(), 2u);
    EXPECT_FALSE(IsActiveFlagSet());
    SetLauncherActiveFlag(0);
    EXPECT_FALSE(IsActiveFlagSet());
    SetLauncherActiveFlag(1);
    EXPECT_TRUE(IsActiveFlagSet());

    key_.Delete();
    SetBeClosedFlag(0);
    EXPECT_FALSE(IsBeClosedFlagSet());
    EXPECT_FALSE(key_.GetDword("Active")) << "writing one value leaves the other alone";
    SetBeClosedFlag(1);
    EXPECT_TRUE(IsBeClosedFlagSet());
}
