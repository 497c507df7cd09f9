/*
 * Checks the library's message boxes, its nested switch of the resource source and its version
 * block. The scripted boxes record each call with its text, caption, type and string id, and the
 * test compares those records. The title source and the resource source outlive a test, so both
 * are put back before the test ends.
 */
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/version_block.h"
#include "settings/com_app.h"
#include "settings/settings_strings.h"

TEST(ComApp, ErrorMessageUsesTheLibraryTextAndTheMainWindowTitle) {
    platform::ScriptedMessageBoxes boxes;
    CComApp::ShowErrorMessage(selvane::IDS_UNITS_PRESSURE);
    CComApp::SetMainWindowTitleSource([] { return std::string("Travan - job 7"); });
    CComApp::ShowErrorMessage(selvane::IDS_PARITY_BASE + 2);
    CComApp::SetMainWindowTitleSource(nullptr);
    CComApp::ShowMessage("plain text");

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].string_id, unsigned(selvane::IDS_UNITS_PRESSURE));
    EXPECT_EQ(shown[0].text, "Pressure");
    EXPECT_EQ(shown[0].caption, "Error Message");
    EXPECT_EQ(shown[1].string_id, selvane::IDS_PARITY_BASE + 2);
    EXPECT_EQ(shown[1].text, "Even");
    EXPECT_EQ(shown[1].caption, "Travan - job 7");
    EXPECT_EQ(shown[2].text, "plain text");
    // A plain text has no string id, recorded as 0, and gets an empty caption instead of the
    // "Error Message" that a library text gets without a title source.
    EXPECT_EQ(shown[2].string_id, 0u);
    EXPECT_EQ(shown[2].caption, "");
    for (const auto& box : shown)
        EXPECT_EQ(box.type, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

TEST(ComApp, LibraryResourcesNestAndRestoreTheProgramsSource) {
    const platform::StringTable program{{1, "program"}};
    const auto* previous = SetResourceSource(&program);
    UseLibraryResources(1);
    // Two opens need two closes: the program's table returns only with the second close.
    UseLibraryResources(1);
    EXPECT_EQ(CurrentResourceSource(), &selvane::Strings());
    UseLibraryResources(0);
    EXPECT_EQ(CurrentResourceSource(), &selvane::Strings()) << "one level still open";
    UseLibraryResources(0);
    EXPECT_EQ(CurrentResourceSource(), &program);
    UseLibraryResources(0);  // unbalanced: nothing to undo
    EXPECT_EQ(CurrentResourceSource(), &program);
    SetResourceSource(previous);
}

TEST(ComApp, LibraryCarriesItsVersionBlock) {
    const auto block = platform::ReadVersionBlock(SELVANE_LIBRARY);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->String("FileDescription"), "Shared settings library");
}
