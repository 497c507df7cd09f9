/*
 * Runs SaveModifiedHook with questions that answer yes, answer no or throw, then reads "Active"
 * and "BeClosed" back from the launcher's registry key. The tests share that key, so each deletes
 * it first and no value is left over from another case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>

#include "hosting/active_flags.h"
#include "hosting/save_prompt.h"
#include "platform/registry.h"

namespace {

using platform::RegistryKey;
using platform::RegRoot;

const RegistryKey kLauncher(RegRoot::LocalMachine, kLauncherKey);

struct Case {
    std::optional<uint32_t> be_closed;  // before; nullopt: no launcher key
    bool answer;
    uint32_t be_closed_after;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << (c.be_closed ? std::to_string(*c.be_closed) : "no key") << " answer " << c.answer;
}

class SaveModifiedHookTable : public ::testing::TestWithParam<Case> {};

TEST_P(SaveModifiedHookTable, BeClosedStaysOneOnlyWhileEveryAnswerAllowedTheDiscard) {
    const Case& c = GetParam();
    kLauncher.Delete();
    if (c.be_closed) kLauncher.SetDword("BeClosed", *c.be_closed);
    // Stays nullopt if the question is never asked, so the comparison with 0 also proves that the
    // hook called it.
    std::optional<uint32_t> active_while_asked;
    const bool answer = SaveModifiedHook([&] {
        active_while_asked = kLauncher.GetDword("Active");
        return c.answer;
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(active_while_asked, 0u);
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), c.be_closed_after);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

// A yes keeps "BeClosed" as it was and a no makes it 0, so a 0 from an earlier refusal survives a
// later yes. A missing key counts as 1.
INSTANTIATE_TEST_SUITE_P(Answers, SaveModifiedHookTable,
                         ::testing::Values(Case{1u, true, 1u}, Case{1u, false, 0u},
                                           Case{0u, true, 0u}, Case{0u, false, 0u},
                                           Case{std::nullopt, true, 1u},
                                           Case{std::nullopt, false, 0u}));

TEST(SaveModifiedHook, AQuestionThatThrowsStillEndsWithActiveOne) {
    kLauncher.Delete();
    // The return type is written out because a body that only throws would deduce void.
    EXPECT_THROW(SaveModifiedHook([]() -> bool { throw std::runtime_error("gone"); }),
                 std::runtime_error);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

}  // namespace
