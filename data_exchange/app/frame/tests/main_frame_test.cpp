// The frame's layout, menus and accelerators, bar toggles, posted messages and closing.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>

#include "data_exchange/app/frame/file_filter_box.h"
#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/frame/tests/frame_fixture.h"
#include "data_exchange/app/frame/tool_tip_button.h"
#include "platform/ui/posted_message.h"
#include "platform/ui/snapshot.h"

using platform::ui::WM_USER;

namespace {

// Builds a real main frame over recording panes and checks what a user or a worker thread would
// meet: the places of bars, buttons and texts, the menus and their keys, the bar toggles, the
// posted messages and the close. Each test calls MakeFrame first, because the fixture holds no
// frame until then and the rectangle helpers, Left and Right all read through it. Changes go in
// through resizes, triggered actions, key clicks or Post, then the event queue is run and the
// frame, the panes, the scripted message boxes and the launcher's active flag are read back.
class MainFrameTest : public FrameTest {
protected:
    QRect LabelRect() const { return frame_->FilterLabel()->geometry(); }
    QRect ComboRect() const { return frame_->FilterBox()->geometry(); }
    // The message is given as an offset from WM_USER, as the frame's kMsg constants are. Running
    // the event queue before returning delivers the message, so callers can check its effect on
    // the next line.
    void Post(unsigned message, uintptr_t wparam = 0) {
        platform::ui::PostMessage(frame_.get(), WM_USER + message, wparam);
        QApplication::processEvents();
    }
};

TEST_F(MainFrameTest, FilterControlsKeepToTheBarsRightEndWithRoomOnTheLeft) {
    MakeFrame(600);
    frame_->show();
    const int combo_width = ComboRect().width();
    const int label_width = LabelRect().width();
    ASSERT_GT(combo_width, 26);
    ASSERT_GT(label_width, 0);
    EXPECT_EQ(frame_->FilterBox()->parentWidget(), frame_->ToolBar());
    EXPECT_TRUE(frame_->FilterBox()->isHidden());  // they exist but are never shown
    EXPECT_TRUE(frame_->FilterLabel()->isHidden());

    struct Case {
        int width;
    };
    // Starts below any possible position, so the first width passes the growth check and only the
    // later two are really compared.
    int previous_left = -1;
    for (const Case c : {Case{600}, Case{800}, Case{1000}}) {
        frame_->resize(c.width, 500);
        QApplication::processEvents();
        SCOPED_TRACE(c.width);
        // QRect::right() is the last pixel inside the rectangle, hence the 1: in a window 600 wide
        // the combo box ends at pixel 599.
        EXPECT_EQ(ComboRect().right() + 1, c.width);
        EXPECT_EQ(ComboRect().top(), 7);
        // Label, a gap of 10, then the combo box, counted back from the right edge. With a label
        // of 60 and a combo box of 120, a width of 600 puts the label at 600 - 60 - 120 - 10 = 410
        // and the combo box at 480.
        EXPECT_EQ(LabelRect().left(), c.width - label_width - combo_width - 10);
        EXPECT_EQ(LabelRect().top(), 10);
        EXPECT_GE(LabelRect().left(), 200);
        EXPECT_GT(LabelRect().left(), previous_left);  // moving right as the window grows
        previous_left = LabelRect().left();
    }
    // Too narrow: the controls stop with 200 pixels to their left and reach past the edge.
    frame_->resize(300, 500);
    QApplication::processEvents();
    // The lower limit now wins over the right alignment. With the same 60 and 120, counting back
    // from 300 would give 110, so the label stays at 200, the combo box starts at 270 and ends at
    // 390, outside the window.
    EXPECT_EQ(LabelRect().left(), 200);
    EXPECT_EQ(ComboRect().left(), 200 + label_width + 10);
}

TEST_F(MainFrameTest, BarsButtonsAndPanesAreWhereTheUserExpectsThem) {
    MakeFrame(800, 500);
    frame_->show();
    QApplication::processEvents();
    EXPECT_EQ(frame_->windowTitle(), "Travan");
    EXPECT_EQ(frame_->WindowClassName(), "Travan Class");
    EXPECT_TRUE(frame_->windowFlags() & Qt::FramelessWindowHint);

    // Tool bar above the address bar above the splitter.
    EXPECT_LT(frame_->ToolBar()->geometry().bottom(), frame_->AddressBar()->geometry().top());
    // Positions are mapped to the frame before they are compared, since y() alone is relative to
    // each widget's own parent.
    EXPECT_LT(frame_->AddressBar()->mapTo(frame_.get(), QPoint(0, 0)).y(),
              frame_->Splitter()->mapTo(frame_.get(), QPoint(0, 0)).y());

    struct Button {
        int command, left;
        const char* tip;
    };
    // Fatal on purpose: front() on the next line needs at least one button.
    ASSERT_EQ(frame_->ToolBar()->Buttons().size(), 4u);
    // The row's height in the bar is not fixed here. It is taken from the first button, and the
    // loop then holds all four to it.
    const int top = frame_->ToolBar()->Buttons().front()->y();
    EXPECT_GE(top, 0);
    for (const Button& b :
         {Button{32778, 10, "Move file "}, Button{32777, 36, "Copy file"},
          Button{32775, 62, "Delete file"}, Button{32776, 88, "Update equipment"}}) {
        auto* button = platform::ui::Control<CToolTipRessourceButton>(frame_.get(), b.command);
        ASSERT_NE(button, nullptr) << b.command;
        // Buttons are 24 wide and start 26 apart, which leaves 2 pixels between them: the first
        // covers 10 to 33 and the second starts at 36.
        EXPECT_EQ(button->geometry(), QRect(b.left, top, 24, 24)) << b.command;
        // The comparison is exact, so the space that ends the Move tip counts.
        EXPECT_EQ(button->toolTip(), b.tip);
    }

    // The status bar under its standard id, with the key indicators at its right.
    auto* status = platform::ui::Control<QStatusBar>(frame_.get(), 59393);
    // The lookup by id must give the frame's own status bar, not just some status bar. It is fatal
    // because the indicators are then searched for below this widget.
    ASSERT_EQ(status, frame_->statusBar());
    EXPECT_LT(frame_->Splitter()->mapTo(frame_.get(), QPoint(0, 0)).y(), status->y());
    // Naming std::pair on the first entry fixes the element type, which lets the other two be
    // written as plain braces.
    for (const auto& [id, text] : {std::pair{59137, "CAP"}, {59138, "NUM"}, {59139, "SCRL"}}) {
        auto* indicator = platform::ui::Control<QLabel>(status, id);
        ASSERT_NE(indicator, nullptr) << id;
        EXPECT_EQ(indicator->text(), text);
    }

    EXPECT_EQ(Left().ViewFlags(), 0x70u);
    EXPECT_EQ(Right().ViewFlags(), 0x2Fu);
    EXPECT_EQ(frame_->Splitter()->widget(0), &Left());
    EXPECT_EQ(frame_->Splitter()->widget(1), &Right());
    // The panes share the width evenly, but not to the pixel: with a handle of 4 they may differ
    // by up to 5.
    EXPECT_LE(std::abs(Left().width() - Right().width()), frame_->Splitter()->handleWidth() + 1);
    // Both panes are filled once the frame exists: the ports on the left, and on the right each
    // drive once, though the filter's refresh came before the initial update.
    ASSERT_GE(Left().topLevelItemCount(), 1);
    EXPECT_EQ(CDriveViewEx::ItemName(Left().topLevelItem(0)), "COM1");
    ASSERT_EQ(Right().topLevelItemCount(), 2);
    EXPECT_EQ(CDriveViewEx::ItemName(Right().topLevelItem(0)), home_);
    EXPECT_EQ(CDriveViewEx::ItemName(Right().topLevelItem(1)), "/");
    EXPECT_EQ(Left().GetDocument(), &document_);
    EXPECT_EQ(Right().GetDocument(), &document_);

    // True picks the left pane's text and false the right's. Pointers are compared, so a pane must
    // hold the frame's own label and not one that merely looks the same.
    EXPECT_EQ(Left().AddressField(), frame_->AddressText(true));
    EXPECT_EQ(Right().AddressField(), frame_->AddressText(false));
    for (QLabel* text : {frame_->AddressText(true), frame_->AddressText(false)}) {
        EXPECT_EQ(text->frameShadow(), QFrame::Sunken);
        EXPECT_FALSE(text->wordWrap());
        EXPECT_EQ(text->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The picture: the PC pane with the home folder open, a file selected.
    EXPECT_EQ(HomeListing().size(), 4u);
    // HomeListing has just expanded the home folder, so its children are there to pick from. The
    // last of the four is survey.crd, after jobs, notes.txt and points.cde.
    QTreeWidgetItem* home = Right().DriveRootItem(0);
    Right().setCurrentItem(home->child(home->childCount() - 1));
    QApplication::processEvents();
    EXPECT_FALSE(platform::ui::SaveSnapshot(frame_.get(), "travan_main_frame").isEmpty());
}

TEST_F(MainFrameTest, AddressTextsFollowThePanes) {
    MakeFrame(800, 500);
    frame_->show();
    QApplication::processEvents();
    const int h = frame_->AddressBar()->height();
    // Reads the left pane's width afresh on each call, so one check serves after every change of
    // the splitter or the window.
    const auto expect_layout = [&] {
        // For a left pane 250 wide, half is 254: the left text is 252 wide from 0, and the right
        // one starts at 255 and is 800 - 254 - 1 = 545 wide, which ends exactly at the frame's
        // edge.
        const int half = Left().width() + 4;
        EXPECT_EQ(frame_->AddressText(true)->geometry(), QRect(0, 4, half - 2, h - 6));
        EXPECT_EQ(frame_->AddressText(false)->geometry(),
                  QRect(half + 1, 4, frame_->width() - half - 1, h - 6));
    };
    {
        SCOPED_TRACE("shown");
        expect_layout();
    }
    // The user drags the splitter, then widens the window: the panes re-lay out the bar.
    frame_->Splitter()->setSizes({250, 550});
    // The sizes are only a request, which the splitter scales to the room it has beside its
    // handle. The check still holds because it measures the pane afterwards.
    QApplication::processEvents();
    {
        SCOPED_TRACE("splitter moved");
        expect_layout();
    }
    frame_->resize(1000, 500);
    QApplication::processEvents();
    {
        SCOPED_TRACE("window widened");
        expect_layout();
    }

    // The right pane moves only the right text.
    const QRect odd(0, 4, 10, 10);
    // A geometry the layout would not produce serves as a marker: if the right pane's call touched
    // the left text, the marker would be overwritten.
    frame_->AddressText(true)->setGeometry(odd);
    frame_->LayoutAddressBar(&Right());
    EXPECT_EQ(frame_->AddressText(true)->geometry(), odd);
}

TEST_F(MainFrameTest, MenusCarryTheCommandsByIdWithTheirTexts) {
    MakeFrame();
    struct Item {
        int id;  // 0: a separator
        const char* text;
    };
    struct MenuCase {
        const char* title;
        std::vector<Item> items;
    };
    const std::vector<MenuCase> expected = {
        {"&File(F)",
         {{32781, "&View file(L)"},
          {0, ""},
          {32777, "&Copy©"},
          {32778, "&Move(M)"},
          {32775, "&Delete(D)"},
          {0, ""},
          {32771, "&New folder(N)"},
          {32774, "&Rename(R)"}}},
        {"&View(V)",
         {{59392, "&Toolbar(T)"}, {32792, "&Address bar(D)"}, {59393, "&Status Bar(S)"}}},
        {"&Options(O)", {{32776, "&Update instrument/files(U)"}, {32788, "&Port settings(P)…"}}},
        {"&Help(H)", {{57664, "&About..."}}},
    };
    const QList<QAction*> menus = frame_->menuBar()->actions();
    // Fatal, as is the item count below, because the loops index both lists in step.
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), QString::fromUtf8(expected[m].title));
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(expected[m].items.size())) << expected[m].title;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& want = expected[m].items[size_t(i)];
            // Separators carry no command, so the id and text checks are skipped for them.
            if (!want.id) {
                EXPECT_TRUE(items[i]->isSeparator());
                continue;
            }
            // An action's object name is its command id in decimal, such as "32777" for Copy.
            EXPECT_EQ(items[i]->objectName(), QString::number(want.id));
            EXPECT_EQ(items[i]->text(), QString::fromUtf8(want.text));
            // The menu entry and the command must be one action, so that enabling or checking the
            // command shows in the menu.
            EXPECT_EQ(frame_->Command(want.id), items[i]);
        }
    }
    // Nothing handles the views' commands yet; the frame's own are on.
    for (int id : {32781, 32777, 32778, 32775, 32771, 32774})
        EXPECT_FALSE(frame_->Command(id)->isEnabled()) << id;
    // Between them the two lists name all twelve commands of the table above. A command added to a
    // menu belongs in one of them.
    for (int id : {59392, 32792, 59393, 32776, 32788, 57664})
        EXPECT_TRUE(frame_->Command(id)->isEnabled()) << id;
}

TEST_F(MainFrameTest, AcceleratorsHoldTheirKeys) {
    MakeFrame();
    const struct {
        int id;
        QList<QKeySequence> keys;
    } table[] = {
        {57600, {QKeySequence("Ctrl+N")}},
        {57601, {QKeySequence("Ctrl+O")}},
        {57603, {QKeySequence("Ctrl+S")}},
        {57643, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {57635, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
        {57634, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {57637, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        {57680, {QKeySequence("F6")}},
        {57681, {QKeySequence("Shift+F6")}},
    };
    for (const auto& row : table) {
        QAction* action = frame_->Command(row.id);
        ASSERT_NE(action, nullptr) << row.id;
        // Lists are compared in order, and the first key counts as the action's primary shortcut.
        EXPECT_EQ(action->shortcuts(), row.keys) << row.id;
        // An action answers its keys only while a widget holds it. None of these ids is in the
        // menus, so the frame itself must hold them.
        EXPECT_TRUE(frame_->actions().contains(action)) << row.id;
    }
}

TEST_F(MainFrameTest, F6AndShiftF6MoveTheFocusToTheOtherPane) {
    MakeFrame();
    // Keyboard focus is only real in the active window; without this the hasFocus checks would
    // wait in vain.
    ShowActive();
    Left().setFocus();
    ASSERT_TRUE(WaitUntil([&] { return Left().hasFocus(); }));
    QTest::keyClick(&Left(), Qt::Key_F6);
    EXPECT_TRUE(WaitUntil([&] { return Right().hasFocus(); }));
    QTest::keyClick(&Right(), Qt::Key_F6);
    EXPECT_TRUE(WaitUntil([&] { return Left().hasFocus(); }));
    // With two panes, going back ends where going forward does, so Shift+F6 from the left also
    // lands on the right.
    QTest::keyClick(&Left(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(WaitUntil([&] { return Right().hasFocus(); }));
}

TEST_F(MainFrameTest, ViewMenuTogglesTheBarsWithCheckMarks) {
    MakeFrame();
    // A widget counts as visible only when its parents are shown too, so the frame has to be up
    // before the bars are checked.
    frame_->show();
    QApplication::processEvents();
    const struct {
        int id;
        QWidget* bar;
    } toggles[] = {
        {59392, frame_->ToolBar()},
        {32792, frame_->AddressBar()},
        {59393, frame_->statusBar()},
    };
    for (const auto& t : toggles) {
        QAction* action = frame_->Command(t.id);
        SCOPED_TRACE(t.id);
        EXPECT_TRUE(action->isChecked());
        EXPECT_TRUE(t.bar->isVisible());
        action->trigger();
        EXPECT_FALSE(t.bar->isVisible());
        EXPECT_FALSE(action->isChecked());
        // The second trigger also restores the bar, so the next round starts with all three shown.
        action->trigger();
        EXPECT_TRUE(t.bar->isVisible());
        EXPECT_TRUE(action->isChecked());
    }
}

TEST_F(MainFrameTest, TimeoutMessageShowsTheErrorBoxAndLeavesActiveAsItWas) {
    MakeFrame();
    for (uint32_t active : {1u, 0u}) {
        SCOPED_TRACE(active);
        SetLauncherActiveFlag(active);
        boxes_.Clear();
        // Neither flag value, so a callback that never ran would show up in the comparison below.
        uint32_t during = 99;
        boxes_.WhileShown([&](const platform::MessageBoxRequest&) { during = GetActiveFlag(); });
        Post(CMainFrame::kMsgTimeout);
        const auto shown = boxes_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].string_id, 304u);
        EXPECT_EQ(shown[0].text, "Communication timeout ");
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].type, platform::MB_OK | platform::MB_ICONSTOP);
        // The port settings sheet runs with the flag at 0, but this box leaves it alone. The round
        // that starts at 0 also shows that the flag is not raised to 1 afterwards.
        EXPECT_EQ(during, active);
        EXPECT_EQ(GetActiveFlag(), active);
    }
}

TEST_F(MainFrameTest, DriveBracketMessagesReachBothPanes) {
    MakeFrame();
    // Opening the folder before the drive is suspended gives the pane a listing that can go stale,
    // which the later counts depend on.
    ASSERT_EQ(HomeListing().size(), 4u);
    const int home = 0;
    Post(CMainFrame::kMsgSuspendDrive, home);
    // The states seen in this test are 0 for a drive in normal use, 1 for suspended and 2 for
    // suspended with a change noted. The home drive goes 0, 1, 2 and back to 0.
    EXPECT_EQ(Left().DriveState(home), 1);
    EXPECT_EQ(Right().DriveState(home), 1);
    EXPECT_EQ(Right().DriveState(1), 0);  // only that drive

    // A driver writes into the folder and says so: the pane notes it and waits for the end.
    ASSERT_TRUE(platform::WriteFileAtomically(home_ + "/received.crd", "x"));
    Post(CMainFrame::kMsgForwardRight, home);
    EXPECT_EQ(Right().DriveState(home), 2);
    QApplication::processEvents();
    // The disk holds five entries by now, but the pane must go on showing four until the drive is
    // resumed.
    EXPECT_EQ(HomeListing().size(), 4u);

    Post(CMainFrame::kMsgResumeDrive, home);
    EXPECT_EQ(Left().DriveState(home), 0);
    EXPECT_EQ(Right().DriveState(home), 0);
    EXPECT_EQ(HomeListing(), (std::vector<std::string>{"jobs", "notes.txt", "points.cde",
                                                       "received.crd", "survey.crd"}));
}

TEST_F(MainFrameTest, WorkersAtTheirEndMakeTheFrameActive) {
    MakeFrame();
    ShowActive();
    for (unsigned message :
         {CMainFrame::kMsgActivate, CMainFrame::kMsgActivateSend, CMainFrame::kMsgActivateDelete}) {
        SCOPED_TRACE(message);
        // A second window takes the activation away in every round; otherwise the frame would
        // already be active and the message would prove nothing.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        Post(message);
        // The other window still exists here, so the frame becomes active through the message and
        // not because its rival was closed.
        EXPECT_TRUE(WaitUntil([&] { return frame_->isActiveWindow(); }));
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(MainFrameTest, ClosingTheFrameEndsTheProgramOnceTheDocumentAllows) {
    MakeFrame();
    frame_->show();
    // The document must stay: the close is refused and the program goes on.
    document_.SetModifiedFlag(true);
    // The answer is scripted before the close, since close() puts its question and returns only
    // once that is answered.
    boxes_.Answer(platform::IDCANCEL);
    EXPECT_FALSE(frame_->close());
    EXPECT_TRUE(frame_->isVisible());
    ASSERT_EQ(boxes_.Shown().size(), 1u);

    document_.SetModifiedFlag(false);
    bool ran_out = false;
    // The close has to run inside the event loop: a request to quit made before exec() starts has
    // no loop to end.
    QTimer::singleShot(0, frame_.get(), [this] { frame_->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Turns a program that would not end into a failed test: after five seconds the loop is left
    // with code 1, while a normal quit gives 0.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ran_out = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(ran_out);
    EXPECT_FALSE(frame_->isVisible());
}

}  // namespace
