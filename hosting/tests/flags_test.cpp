/*
 * Tests the flag readers and writers and the bracket built on them. The functions under test open
 * the key themselves, while the fixture's own key object looks at the stored values directly, so a
 * default supplied by a reader can be told from a value that was really written.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "hosting/active_bracket.h"
#include "hosting/active_flags.h"
#include "platform/registry.h"

using platform::RegistryKey;
using platform::RegRoot;

class ActiveFlags : public ::testing::Test {
protected:
    // Each test starts without the key, so the first access in it takes the missing-key path.
    void SetUp() override { key_.Delete(); }
    RegistryKey key_{RegRoot::LocalMachine, kLauncherKey};
};

TEST_F(ActiveFlags, ReaderThatFindsTheKeyMissingCreatesItWithItsValueAtOne) {
    EXPECT_TRUE(IsActiveFlagSet());
    EXPECT_EQ(key_.GetDword("Active"), 1u);
    EXPECT_FALSE(key_.GetDword("BeClosed"));

    // The key now exists because of the first reader, so it has to go again before the second
    // reader can meet a missing key.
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
    // Taken as a number this would read as 0 and the flag as not set; the true expected below can
    // only come from the default of 1.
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

namespace {

// Shows a box inside a bracket, leaving it by the path asked for; returns "Active" seen inside.
uint32_t Bracketed(bool early, bool fail) {
    // Lives until the function is left, so its destructor runs after the return value was read and
    // also while an exception unwinds.
    ActiveBracket active;
    const uint32_t inside = GetActiveFlag();
    if (early) return inside;
    if (fail) throw std::runtime_error("failed inside the bracket");
    return inside;
}

}  // namespace

TEST_F(ActiveFlags, BracketWritesZeroAndRestoresOneOnEveryPath) {
    // Starting from 0 and 2 as well as 1 shows that the closing value is a fixed 1 and not the
    // earlier one put back.
    for (const uint32_t before : {0u, 1u, 2u}) {
        SetLauncherActiveFlag(before);
        EXPECT_EQ(Bracketed(true, false), 0u);
        EXPECT_EQ(GetActiveFlag(), 1u) << "early return, before " << before;

        SetLauncherActiveFlag(before);
        EXPECT_THROW(Bracketed(false, true), std::runtime_error);
        EXPECT_EQ(GetActiveFlag(), 1u) << "exception, before " << before;
    }
    key_.Delete();
    { ActiveBracket active; }
    EXPECT_EQ(key_.GetDword("Active"), 1u) << "a missing key is created";
}
