#include <QApplication>
#include <QImage>
#include <QTimer>

#include "data_exchange/app/tree/image_drag.h"
#include "data_exchange/app/tree/tests/dnd_fixture.h"
#include "platform/message_box.h"
#include "platform/ui/posted_message.h"

using namespace tree_test;
using V = CDriveViewEx;

namespace {

// A pane that records its drops; a drop can start a "copy" as the browser view's does.
class DropPane : public CDriveViewEx {
public:
    struct Drop {
        CDriveViewEx* source;
        std::string dragged, target;
        int mode;
    };
    std::vector<Drop> drops;
    std::function<int(QTreeWidgetItem* target)> effect;  // the base's when empty
    bool drop_starts_copy = false;

    int QueryDropEffect(CDriveViewEx* source, QTreeWidgetItem* dragged,
                        QTreeWidgetItem* target) override {
        if (effect && target != dragged) return effect(target);
        return CDriveViewEx::QueryDropEffect(source, dragged, target);
    }
    void DropItem(CDriveViewEx* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target,
                  int mode) override {
        drops.push_back({source, Name(dragged), Name(target), mode});
        if (drop_starts_copy) m_bDragEnabled = false;
    }
};

struct Pc : FakePc {
    Pc() {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(home + "/" + name);
        Mkdir(home + "/Jobs");
    }
};

// Opens the home folder of a pane and gives its items by name.
struct Home {
    CDriveViewEx& view;
    QTreeWidgetItem* root;
    explicit Home(CDriveViewEx& v) : view(v), root(v.topLevelItem(FakePc::kHome)) {
        Open(view, root);
        Pump(20);
    }
    QPoint operator[](const char* name) const { return At(view, Child(root, name)); }
};

// The user presses on `from` and moves a little: the drag begins.
void BeginDrag(CDriveViewEx& view, QPoint from) {
    Press(view.viewport(), from);
    MoveTo(view.viewport(), from + QPoint(0, QApplication::startDragDistance() + 2));
    MoveTo(view.viewport(), from + QPoint(3, 3));
}

}  // namespace

TEST(DriveViewDrag, WithinAPaneCopyIsShownShiftMovesAndTheDropReachesThePane) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);

    BeginDrag(view, home["a.txt"]);
    ASSERT_TRUE(view.IsDragging());
    // Onto itself: no drop.
    EXPECT_EQ(view.DragMode(), 0);
    EXPECT_TRUE(travan::tree::ImageDragVisible());
    EXPECT_TRUE(travan::tree::MouseCursorHidden());
    const QImage no_drop = travan::tree::ImageDragPicture();

    MoveTo(view.viewport(), home["b.txt"]);
    EXPECT_EQ(view.DragMode(), 2);
    EXPECT_EQ(view.DropHighlight(), Child(home.root, "b.txt"));
    const QImage copy = travan::tree::ImageDragPicture();
    EXPECT_NE(copy, no_drop);

    QTest::keyPress(WindowOf(&view), Qt::Key_Shift);
    EXPECT_EQ(view.DragMode(), 1);
    const QImage move = travan::tree::ImageDragPicture();
    EXPECT_NE(move, copy);
    QTest::keyRelease(WindowOf(&view), Qt::Key_Shift);
    EXPECT_EQ(view.DragMode(), 2);
    EXPECT_EQ(travan::tree::ImageDragPicture(), copy);

    Release(view.viewport(), home["b.txt"]);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_FALSE(travan::tree::ImageDragVisible());
    EXPECT_FALSE(travan::tree::MouseCursorHidden());
    EXPECT_EQ(view.DropHighlight(), nullptr);
    ASSERT_EQ(view.drops.size(), 1u);
    EXPECT_EQ(view.drops[0].source, &view);
    EXPECT_EQ(view.drops[0].dragged, "a.txt");
    EXPECT_EQ(view.drops[0].target, "b.txt");
    EXPECT_EQ(view.drops[0].mode, 2);
    EXPECT_EQ(Name(view.currentItem()), "b.txt");

    // Released on itself: nothing is dropped.
    BeginDrag(view, home["c.txt"]);
    Release(view.viewport(), home["c.txt"]);
    EXPECT_EQ(view.drops.size(), 1u);
}

TEST(DriveViewDrag, ADropNeedsTheEffectToShareABitWithTheMode) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);
    // b.txt takes moves only, until it takes copies only.
    int b_effect = 1;
    view.effect = [&](QTreeWidgetItem* target) { return Name(target) == "b.txt" ? b_effect : 3; };
    BeginDrag(view, home["a.txt"]);
    MoveTo(view.viewport(), home["b.txt"]);
    EXPECT_EQ(view.DragMode(), 1);  // copy preferred, but only a move is offered
    // At the release the target is asked again: the move the image shows is no longer allowed.
    b_effect = 2;
    Release(view.viewport(), home["b.txt"]);
    EXPECT_TRUE(view.drops.empty());

    b_effect = 1;
    BeginDrag(view, home["a.txt"]);
    MoveTo(view.viewport(), home["b.txt"]);
    Release(view.viewport(), home["b.txt"]);
    ASSERT_EQ(view.drops.size(), 1u);
    EXPECT_EQ(view.drops[0].mode, 1);
}

TEST(DriveViewDrag, TheDragGoesOverToTheOtherPaneWhichCarriesOutTheDrop) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F, 0x2F});
    DropPane& left = panes[0];
    DropPane& right = panes[1];
    const Home left_home(left);
    const Home right_home(right);

    BeginDrag(left, left_home["a.txt"]);
    MoveTo(left.viewport(), left_home["b.txt"]);
    EXPECT_EQ(left.DropHighlight(), Child(left_home.root, "b.txt"));
    // Into the right pane: it owns the drag now, and the highlight moves with it.
    const QPoint jobs = right_home["Jobs"];
    MoveTo(right.viewport(), jobs);
    EXPECT_FALSE(left.IsDragging());
    EXPECT_TRUE(right.IsDragging());
    EXPECT_EQ(left.DropHighlight(), nullptr);
    MoveTo(right.viewport(), jobs + QPoint(1, 0));
    EXPECT_EQ(right.DropHighlight(), Child(right_home.root, "Jobs"));
    EXPECT_EQ(right.DragMode(), 2);
    // Shift reaches the pane that owns the drag, though the focus stayed in the left one.
    ASSERT_TRUE(left.hasFocus());
    QTest::keyPress(WindowOf(&left), Qt::Key_Shift);
    EXPECT_EQ(right.DragMode(), 1);
    QTest::keyRelease(WindowOf(&left), Qt::Key_Shift);
    EXPECT_EQ(right.DragMode(), 2);

    // Over the splitter's bar: no drop.
    QWidget* bar = panes.splitter->handle(1);
    MoveTo(bar, bar->rect().center());
    EXPECT_TRUE(right.IsDragging());  // it keeps the drag until another pane takes it
    EXPECT_EQ(right.DragMode(), 0);
    EXPECT_EQ(right.DropHighlight(), nullptr);
    EXPECT_TRUE(travan::tree::ImageDragVisible());

    // Back in the right pane and dropped there, with the left pane as the source.
    MoveTo(right.viewport(), jobs);
    MoveTo(right.viewport(), jobs + QPoint(1, 0));
    Release(right.viewport(), jobs);
    EXPECT_TRUE(left.drops.empty());
    ASSERT_EQ(right.drops.size(), 1u);
    EXPECT_EQ(right.drops[0].source, &left);
    EXPECT_EQ(right.drops[0].dragged, "a.txt");
    EXPECT_EQ(right.drops[0].target, "Jobs");
    EXPECT_FALSE(left.IsDragging() || right.IsDragging());
}

TEST(DriveViewDrag, LeavingTheWindowShowsTheCursorAndAReleaseThereDropsNothing) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);
    BeginDrag(view, home["a.txt"]);
    MoveTo(view.viewport(), home["b.txt"]);
    ASSERT_EQ(view.DragMode(), 2);
    // The window's margin lies outside the splitter the image is locked to.
    panes.window.client->layout()->setContentsMargins(0, 0, 0, 40);
    Pump(20);
    const QPoint outside(10, panes.window.height() - 10);
    QTest::mouseMove(WindowOf(&view), outside);
    EXPECT_FALSE(travan::tree::MouseCursorHidden());
    EXPECT_FALSE(travan::tree::ImageDragVisible());
    MoveTo(view.viewport(), home["b.txt"]);
    EXPECT_TRUE(travan::tree::MouseCursorHidden());
    EXPECT_TRUE(travan::tree::ImageDragVisible());
    QTest::mouseMove(WindowOf(&view), outside);
    QTest::mouseRelease(WindowOf(&view), Qt::LeftButton, {}, outside);
    EXPECT_FALSE(view.IsDragging());
    EXPECT_TRUE(view.drops.empty());
    EXPECT_FALSE(travan::tree::MouseCursorHidden());
}

TEST(DriveViewDrag, RootsAndItemsWithoutTheDragBitStayPut) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);
    V::SetItemFlags(Child(home.root, "b.txt"), 0x85);
    for (QPoint from : {At(view, home.root), home["b.txt"]}) {
        BeginDrag(view, from);
        EXPECT_FALSE(view.IsDragging());
        Release(view.viewport(), from);
    }
}

// A drop that cannot run says why, onto the other pane and within one; an item let go onto
// itself shows nothing.
TEST(DriveViewDrag, RefusedDropsSayWhy) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F, 0x2F});
    DropPane& left = panes[0];
    DropPane& right = panes[1];
    const Home left_home(left);
    const Home right_home(right);
    platform::ScriptedMessageBoxes boxes;
    V::SetItemFlags(Child(left_home.root, "b.txt"), 0x85);  // no drag bit
    right.effect = [](QTreeWidgetItem* target) { return (V::GetItemFlags(target) & 0x40) ? 3 : 0; };
    const QPoint jobs = right_home["Jobs"];
    const auto pull = [&](QPoint from, QPoint to) {
        BeginDrag(left, from);
        MoveTo(right.viewport(), to);
        MoveTo(right.viewport(), to + QPoint(1, 0));
        Release(right.viewport(), to);
    };
    const auto last_box = [&] {
        const auto shown = boxes.Shown();
        return shown.empty() ? std::string("<none>") : shown.back().text;
    };

    pull(left_home["b.txt"], jobs);
    EXPECT_EQ(last_box(), "\"b.txt\" cannot be dragged.");
    pull(At(left, left_home.root), jobs);
    EXPECT_NE(last_box().find("cannot be dragged as a whole: drag the items below it one at a "
                              "time."),
              std::string::npos);
    pull(left_home["a.txt"], right_home["c.txt"]);  // a file takes no drop
    EXPECT_EQ(last_box(), "\"c.txt\" cannot take \"a.txt\".");
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
    EXPECT_TRUE(left.drops.empty() && right.drops.empty());

    // Within the left pane, which takes nothing from itself, as the browser view does.
    left.effect = [](QTreeWidgetItem*) { return 0; };
    const auto within = [&](QPoint from, QPoint to) {
        BeginDrag(left, from);
        MoveTo(left.viewport(), to);
        MoveTo(left.viewport(), to + QPoint(1, 0));
        Release(left.viewport(), to);
    };
    within(left_home["a.txt"], left_home["Jobs"]);
    EXPECT_EQ(last_box(),
              "\"a.txt\" cannot be dropped within its own pane: drop it onto the "
              "other pane.");
    within(left_home["a.txt"], left_home["c.txt"]);
    EXPECT_EQ(last_box(), "\"c.txt\" cannot take \"a.txt\".");
    within(left_home["b.txt"], left_home["Jobs"]);
    EXPECT_EQ(last_box(), "\"b.txt\" cannot be dragged.");
    EXPECT_EQ(boxes.Shown().size(), 6u);
    // Let go onto itself, draggable or not: no drop was meant.
    within(left_home["a.txt"], left_home["a.txt"] + QPoint(4, 0));
    within(left_home["b.txt"], left_home["b.txt"] + QPoint(4, 0));
    EXPECT_EQ(boxes.Shown().size(), 6u);
    EXPECT_TRUE(left.drops.empty());
    // A drop that runs shows none.
    pull(left_home["a.txt"], jobs);
    EXPECT_EQ(right.drops.size(), 1u);
    EXPECT_EQ(boxes.Shown().size(), 6u);
}

TEST(DriveViewDrag, NoDragWhileACopyIntoThePaneRunsAndAgainAfterItsEnd) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);
    view.drop_starts_copy = true;
    BeginDrag(view, home["a.txt"]);
    MoveTo(view.viewport(), home["Jobs"]);
    Release(view.viewport(), home["Jobs"]);
    ASSERT_EQ(view.drops.size(), 1u);
    EXPECT_FALSE(view.DragEnabled());

    BeginDrag(view, home["b.txt"]);
    EXPECT_FALSE(view.IsDragging());
    Release(view.viewport(), home["b.txt"]);

    // The copy thread's end.
    platform::ui::PostMessage(&view, platform::ui::WM_USER + 13);
    Pump(20);
    EXPECT_TRUE(view.DragEnabled());
    BeginDrag(view, home["b.txt"]);
    EXPECT_TRUE(view.IsDragging());
    Release(view.viewport(), home["b.txt"]);
}

TEST(DriveViewDrag, TheRightButtonAndItsMenuDoNothingDuringADrag) {
    Pc pc;
    Panes<DropPane> panes(pc, {0x2F});
    DropPane& view = panes[0];
    const Home home(view);
    BeginDrag(view, home["a.txt"]);
    MoveTo(view.viewport(), home["b.txt"]);
    QWidget* popup = nullptr;
    QTimer::singleShot(0, [&] {
        popup = QApplication::activePopupWidget();
        if (popup) popup->close();
    });
    // The left button stays down while the right one clicks.
    QTest::mousePress(WindowOf(&view), Qt::RightButton, {},
                      InWindow(view.viewport(), home["b.txt"]));
    Pump(20);
    EXPECT_EQ(popup, nullptr);
    EXPECT_TRUE(view.IsDragging());
    Release(view.viewport(), home["b.txt"]);
    EXPECT_EQ(view.drops.size(), 1u);
}
