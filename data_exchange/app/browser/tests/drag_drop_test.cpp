// Drag and drop between two browser views over real folders, with the user's mouse: the drop
// copies or (with Shift) moves through the copy thread, and the target pane starts no drag
// until that thread has ended.
#include <vector>

#include "data_exchange/app/browser/travan_view.h"
#include "data_exchange/app/tree/tests/dnd_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/posted_message.h"

using namespace tree_test;

namespace {

struct Pc : FakePc {
    Pc() {
        Write(home + "/a.txt", "first");
        Write(home + "/b.txt", "second");
        Mkdir(home + "/Jobs");
    }
};

QTreeWidgetItem* HomeChild(CDriveViewEx& view, const char* name) {
    QTreeWidgetItem* home = view.topLevelItem(FakePc::kHome);
    if (!home->isExpanded()) Open(view, home);
    return Child(home, name);
}

// Drags `name` from the left pane's home onto the right pane's Jobs, holding Shift for a move.
void DragOntoJobs(Panes<CTravanView>& panes, const char* name, bool shift) {
    CDriveViewEx& left = panes[0];
    CDriveViewEx& right = panes[1];
    const QPoint from = At(left, HomeChild(left, name));
    const QPoint jobs = At(right, HomeChild(right, "Jobs"));
    Press(left.viewport(), from);
    MoveTo(left.viewport(), from + QPoint(0, QApplication::startDragDistance() + 2));
    if (shift) QTest::keyPress(WindowOf(&left), Qt::Key_Shift);
    MoveTo(right.viewport(), jobs);
    MoveTo(right.viewport(), jobs + QPoint(2, 0));
    Release(right.viewport(), jobs + QPoint(2, 0));
    if (shift) QTest::keyRelease(WindowOf(&left), Qt::Key_Shift);
}

// Holds back the messages posted to a view while it lives and posts them again when it goes,
// so the view stays as it is until it hears that a copy ended, however fast the copy is.
class HeldPosts : public QObject {
public:
    explicit HeldPosts(QObject* view) : view_(view) { view_->installEventFilter(this); }
    ~HeldPosts() override {
        view_->removeEventFilter(this);
        for (const Held& held : held_)
            platform::ui::PostMessage(view_, held.message, held.wparam, held.lparam);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* message = dynamic_cast<const platform::ui::PostedMessage*>(event);
        if (watched != view_ || !message) return false;
        held_.push_back({message->message(), message->wparam(), message->lparam()});
        return true;
    }

private:
    struct Held {
        unsigned message;
        uintptr_t wparam;
        intptr_t lparam;
    };
    QObject* view_;
    std::vector<Held> held_;
};

}  // namespace

TEST(BrowserDragDrop, ADropCopiesOrMovesIntoTheFolderAndDraggingWaitsForTheCopy) {
    Pc pc;
    platform::ScriptedMessageBoxes boxes;
    Panes<CTravanView> panes(pc, {0x2F, 0x2F});
    CTravanView& right = panes[1];

    {
        const HeldPosts held(&right);
        DragOntoJobs(panes, "a.txt", false);
        EXPECT_FALSE(right.DragEnabled());  // the copy into this pane runs
    }
    ASSERT_TRUE(WaitUntil([&] { return right.DragEnabled(); }));
    EXPECT_EQ(platform::ReadFile(pc.home + "/Jobs/a.txt").value_or(""), "first");
    EXPECT_TRUE(platform::FileExists(pc.home + "/a.txt"));

    // Shift, pressed while the left pane still owns the drag: a move.
    Pump(50);
    DragOntoJobs(panes, "b.txt", true);
    ASSERT_TRUE(WaitUntil([&] { return right.DragEnabled(); }));
    EXPECT_EQ(platform::ReadFile(pc.home + "/Jobs/b.txt").value_or(""), "second");
    EXPECT_TRUE(WaitUntil([&] { return !platform::FileExists(pc.home + "/b.txt"); }));
    EXPECT_TRUE(boxes.Shown().empty());
}
