/*
 * Runs the document's save prompt and checks the two values it leaves in the registry for the
 * launcher, BeClosed and Active. The tests that read the registry delete the launcher's key first,
 * so values left by an earlier test cannot decide the result. Message boxes are scripted, so the
 * tests can answer them, count them and look at the registry while one is up. A last test checks
 * how the document string is split into its parts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "data_exchange/app/document/travan_doc.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

namespace {

using platform::RegistryKey;
using Template = platform::ui::DocTemplate;
using platform::RegRoot;

// Const as a handle to the key, not as its contents: the tests delete and write values through it.
const RegistryKey kLauncher(RegRoot::LocalMachine, platform::keys::kBrevant);

struct PromptCase {
    std::optional<uint32_t> be_closed_before;  // nullopt: the launcher's key is missing
    uint32_t be_closed_after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PromptCase; otherwise failures would print the raw bytes.
void PrintTo(const PromptCase& c, std::ostream* os) {
    if (c.be_closed_before)
        *os << "BeClosed " << *c.be_closed_before;
    else
        *os << "no key";
}

class TravanDocPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(TravanDocPrompt, KeepsBeClosedAndEndsActive) {
    kLauncher.Delete();
    // For nullopt nothing is written, so the key stays missing after the deletion above.
    if (GetParam().be_closed_before) kLauncher.SetDword("BeClosed", *GetParam().be_closed_before);
    platform::ScriptedMessageBoxes boxes;
    CTravanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(boxes.Shown().empty()) << "the document never holds unsaved data";
    // An allowed close keeps an existing value, so 0 stays 0; a missing one becomes 1.
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), GetParam().be_closed_after);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

INSTANTIATE_TEST_SUITE_P(States, TravanDocPrompt,
                         ::testing::Values(PromptCase{1u, 1u}, PromptCase{0u, 0u},
                                           PromptCase{std::nullopt, 1u}));

TEST(TravanDoc, ARefusedDiscardWritesBeClosedZeroAndTheLauncherWaitsMeanwhile) {
    kLauncher.Delete();
    platform::ScriptedMessageBoxes boxes;
    // Starts empty, so a box that was not shown cannot pass for one during which Active was 0.
    std::optional<uint32_t> active_during_box;
    boxes.WhileShown([&](const platform::MessageBoxRequest&) {
        active_during_box = kLauncher.GetDword("Active");
    });
    CTravanDoc doc;
    // Without the modified flag SaveModified would answer without a box, as the test above shows.
    doc.SetModifiedFlag();
    boxes.Answer(platform::IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(active_during_box, 0u);
    EXPECT_EQ(kLauncher.GetDword("BeClosed"), 0u);
    EXPECT_EQ(kLauncher.GetDword("Active"), 1u);
}

TEST(TravanDoc, DocumentStringParts) {
    EXPECT_EQ(CTravanDoc::GetDocString(Template::windowTitle), "Travan");
    // Empty parts keep their place: if they were skipped, the parts after them would shift
    // forward.
    EXPECT_EQ(CTravanDoc::GetDocString(Template::docName), "");
    EXPECT_EQ(CTravanDoc::GetDocString(Template::fileNewName), "Travan");
    EXPECT_EQ(CTravanDoc::GetDocString(Template::filterName), "");
    EXPECT_EQ(CTravanDoc::GetDocString(Template::filterExt), "");
    EXPECT_EQ(CTravanDoc::GetDocString(Template::regFileTypeId), "Travan.Document");
    EXPECT_EQ(CTravanDoc::GetDocString(Template::regFileTypeName), "Travan.Document");
}

}  // namespace
