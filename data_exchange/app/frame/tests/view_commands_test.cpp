/*
 * Checks that the frame's commands are enabled according to the row selected in the focused pane,
 * and that a triggered command acts on that row. The single test moves the selection from a drive
 * root to a file, then deletes that file from disk.
 */
#include <QAction>

#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/frame/tests/frame_fixture.h"
#include "data_exchange/app/frame/tool_tip_button.h"

namespace {

class ViewCommandsTest : public FrameTest {};

}  // namespace

TEST_F(ViewCommandsTest, TheMenuBarsFileCommandsActOnTheActivePaneAndFollowItsSelection) {
    MakeFrame();
    ShowActive();
    CDriveViewEx& right = Right();
    right.setFocus();
    // Focus makes this the active pane, so the test waits for it before reading command states.
    ASSERT_TRUE(WaitUntil([&] { return right.hasFocus(); }));
    QTreeWidgetItem* home = right.DriveRootItem(0);
    home->setExpanded(true);
    QTreeWidgetItem* notes = CDriveViewEx::FindChildByName(home->child(0), "notes.txt");
    ASSERT_NE(notes, nullptr);

    right.setCurrentItem(home);
    EXPECT_FALSE(frame_->Command(32775)->isEnabled());  // a drive root stays
    EXPECT_TRUE(frame_->Command(32771)->isEnabled());
    right.setCurrentItem(notes);
    EXPECT_TRUE(frame_->Command(32775)->isEnabled());
    EXPECT_TRUE(frame_->Command(32774)->isEnabled());
    EXPECT_FALSE(frame_->Command(32771)->isEnabled());
    // The tool bar's Delete button follows.
    const CToolTipRessourceButton* button = frame_->ToolBar()->ButtonOf(32775);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());

    // The reply is set before trigger() because the warning box comes up while that call runs.
    boxes_.Answer(platform::IDYES);
    frame_->Command(32775)->trigger();
    EXPECT_FALSE(platform::FileExists(home_ + "/notes.txt"));
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].caption, "Warning");
}
