/*
 * Checks the question put before a delete and the path shown in it. TreePathToCardPath rewrites a
 * tree path in place and says whether it became a card path; ConfirmDelete builds its text from
 * such a path and returns true on Yes. Scripted boxes stand in for the user, so their answers must
 * be queued before the call that shows the box.
 */
#include <gtest/gtest.h>

#include "data_exchange/drivers/files/confirm_delete.h"
#include "hosting/active_flags.h"
#include "platform/message_box.h"

using namespace travan;

// The result and the path are checked apart, because the path can change although the answer is
// false: "COM1\memory card\X" loses its port and stays otherwise as it was.
TEST(TreePathToCardPath, CardAndMemoryPathsOfAPort) {
    const struct {
        const char* tree;
        bool converted;
        const char* result;
    } cases[] = {
        {"COM1: KRV1000\\Memory card", true, "A:\\"},
        {"COM1: KRV1000\\Memory card\\JOBS\\A.QXF", true, "A:\\JOBS\\A.QXF"},
        {"com3\\Internal Memory\\X", true, "C:\\X"},
        {"COM1\\memory card\\X", false, "memory card\\X"},  // the component counts with case
        {"COM1", false, "COM1"},
        {"/home/ann/a.txt", false, "/home/ann/a.txt"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, since the function writes its result into its argument.
        std::string path = c.tree;
        EXPECT_EQ(TreePathToCardPath(path), c.converted) << c.tree;
        EXPECT_EQ(path, c.result) << c.tree;
    }
}

TEST(ConfirmDelete, AsksByWhatGoesAndAnswersTheUsersChoice) {
    const struct {
        const char* path;
        uint32_t data;
        const char* text;
    } cases[] = {
        {"COM1: KRV1000\\Internal Memory", 0x10,
         "Delete data in the memory:\nData will be deteled - Do you want to proceed?"},
        {"COM1: KRV1000\\Memory card", 0x10,
         "Delete memory card data:\nData will be deteled! - Do you want to proceed?"},
        {"COM1: KRV1000\\Memory card\\JOBS", 0x6F,
         "Delete directory  A:\\JOBS:\nData will be deteled - Do you want to proceed?"},
        {"/home/ann/a.txt", 0x87,
         "Delete file /home/ann/a.txt:\nData will be deteled - Do you want to proceed?"},
    };
    for (const auto& c : cases) {
        platform::ScriptedMessageBoxes boxes;
        std::vector<uint32_t> active_during;
        // Runs while a box is up and notes the flag at that moment; after the call it could no
        // longer be seen that it had been 0.
        boxes.WhileShown(
            [&](const platform::MessageBoxRequest&) { active_during.push_back(GetActiveFlag()); });
        // Answers are used in order: Yes for the first call, No for the second.
        boxes.Answer(platform::IDYES);
        boxes.Answer(platform::IDNO);
        // Starts from 1, so that the 0 during the box and the restored 1 afterwards can both be
        // told from an untouched flag.
        SetLauncherActiveFlag(1);
        EXPECT_TRUE(ConfirmDelete(c.path, c.data, true)) << c.path;
        EXPECT_FALSE(ConfirmDelete(c.path, c.data, true)) << c.path;
        ASSERT_EQ(boxes.Shown().size(), 2u);
        const platform::MessageBoxRequest box = boxes.Shown()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.type, platform::MB_ICONQUESTION | platform::MB_YESNO);
        // The launcher does not close the program under the question.
        EXPECT_EQ(active_during, (std::vector<uint32_t>{0, 0}));
        EXPECT_EQ(GetActiveFlag(), 1u);
    }
}

// With false as the third argument the port and the card's name stay in the text; the same path
// with true is shown as "A:\JOBS".
TEST(ConfirmDelete, AnUnconvertedPathIsNamedAsItStands) {
    platform::ScriptedMessageBoxes boxes;
    boxes.Answer(platform::IDYES);
    EXPECT_TRUE(ConfirmDelete("COM1: KRV1000\\Memory card\\JOBS", 0x87, false));
    EXPECT_EQ(boxes.Shown()[0].text,
              "Delete file COM1: KRV1000\\Memory card\\JOBS:\nData will be deteled - Do you want "
              "to proceed?");
}
