// The grid driven as a user types into it, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/testing/qt_app.h"
#include "platform/ui/edit_menu.h"

#include "outside/grid/grid_ctrl.h"
#include "outside/grid/in_place_edit.h"

namespace grid {
namespace {

// Drives the grid with key events offscreen and checks what a cell stores, what its open edit
// shows and where the focus stands. The end-of-edit callback is a plain function, so it finds the
// grid and leaves its findings through two file-level variables that are set again before each
// test. A typical test focuses a cell, types into the grid to open the editor, then sends further
// keys to the editor widget itself. Comparing the recorded texts with the cell afterwards shows in
// which order the edit ended.
struct Seen {
    QString cellText;
    QString editText;
    CCellID focus;
};
Seen g_seen;
CGridCtrl* g_grid = nullptr;

// Records the stored text and the edit text side by side while the edit is ending, so a test can
// tell whether the callback ran before or after the cell took the new text. It reads both at the
// focus cell, so a focus that had already moved would show up in the texts as well.
void RecordEndEdit(QWidget*) {
    const CCellID f = g_grid->GetFocusCell();
    g_seen = {g_grid->GetItemText(f.row, f.col), g_grid->GetItemEditText(f.row, f.col), f};
}

class GridTest : public ::testing::Test {
protected:
    // The fixture's members are widgets and are constructed before SetUp runs, so the application
    // object has to exist by the time the suite starts.
    static void SetUpTestSuite() { platform::testing::QtApp("grid_kit_tests"); }
    // Builds a 3 by 3 grid whose row 0 and column 0 are fixed, which leaves rows 1 and 2 of
    // columns 1 and 2 for editing. Only (1,1) among those has a text, "old".
    void SetUp() override {
        grid_.Create(QRect(0, 0, 400, 200), &parent_, 77);
        grid_.SetColumnCount(3);
        grid_.SetFixedRowCount(1);
        grid_.SetFixedColumnCount(1);
        grid_.SetRowCount(3);
        grid_.SetItemText(0, 1, "Name");
        grid_.SetItemText(1, 1, "old");
        grid_.m_pfnEndEdit = &RecordEndEdit;
        g_grid = &grid_;
        // The record outlives a single test, so a leftover from the previous one could otherwise
        // satisfy a check.
        g_seen = {};
        parent_.resize(400, 200);
        parent_.show();
    }

    // Members are destroyed in reverse order, so the grid goes before the widget it was given in
    // Create. A QWidget deletes the children it still has, and this grid is not on the heap.
    QWidget parent_;
    CGridCtrl grid_{nullptr};
};

TEST_F(GridTest, CallbackReadsTheEditTextBeforeTheCellStoresIt) {
    std::vector<QString> notified;
    // The handler refers to a local vector while the grid lives as long as the fixture, so the
    // edit has to end inside this test.
    grid_.SetEndLabelEditHandler([&](int row, int col, const QString& text, unsigned last) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(last, unsigned(VK_RETURN));
        notified.push_back(text);
    });
    grid_.SetFocusCell(1, 1);
    QTest::keyClicks(&grid_, "new");
    ASSERT_TRUE(grid_.IsEditing());
    // The first letter replaces the whole old text; otherwise this would read "oldnew".
    EXPECT_EQ(grid_.GetItemEditText(1, 1), "new");
    EXPECT_EQ(grid_.GetItemEditText(2, 1), "");
    QTest::keyClick(grid_.Editor(), Qt::Key_Return);
    // Old cell text together with new edit text proves that the callback ran before the cell was
    // written.
    EXPECT_EQ(g_seen.cellText, "old");
    EXPECT_EQ(g_seen.editText, "new");
    EXPECT_EQ(g_seen.focus.row, 1);
    EXPECT_EQ(notified, std::vector<QString>{"new"});
    EXPECT_EQ(grid_.GetItemText(1, 1), "new");
    EXPECT_FALSE(grid_.IsEditing());
}

TEST_F(GridTest, AnyTypedCharacterStartsTheEditAndGoesIn) {
    // These share their codes with the page, arrow, Home and End keys.
    for (const char* typed : {"!a", "\"a", "#a", "$a", "%a", "&a", "'a", "(a"}) {
        grid_.SetFocusCell(1, 1);
        // '%' for example has code 37, which is also VK_LEFT. The 'a' behind it shows that the
        // first character was kept and the caret stands after it.
        QTest::keyClicks(&grid_, typed);
        ASSERT_TRUE(grid_.IsEditing()) << typed;
        EXPECT_EQ(grid_.GetItemEditText(1, 1), typed);
        // Escape leaves "old" in the cell, so each round starts from the same text.
        QTest::keyClick(grid_.Editor(), Qt::Key_Escape);
    }
    // The space bar opens the editor over the whole text, as the navigation keys do.
    grid_.SetFocusCell(1, 1);
    QTest::keyClick(&grid_, Qt::Key_Space);
    ASSERT_TRUE(grid_.IsEditing());
    EXPECT_EQ(grid_.GetItemEditText(1, 1), "old");
    EXPECT_EQ(grid_.Editor()->selectedText(), "old");
    QTest::keyClick(grid_.Editor(), Qt::Key_Escape);
}

TEST_F(GridTest, MovingTheFocusEndsTheEditInOrder) {
    grid_.SetFocusCell(1, 1);
    QTest::keyClicks(&grid_, "new");
    grid_.SetFocusCell(2, 2);
    EXPECT_FALSE(grid_.IsEditing());
    // The callback reads the focus cell, and (2,2) is empty. Seeing "old" here means the focus was
    // still on (1,1) when the edit ended.
    EXPECT_EQ(g_seen.cellText, "old");
    EXPECT_EQ(g_seen.editText, "new");
    EXPECT_EQ(grid_.GetItemText(1, 1), "new");
    EXPECT_EQ(grid_.GetFocusCell().row, 2);
}

TEST_F(GridTest, EscapeRestoresAndStillCallsBack) {
    grid_.SetFocusCell(1, 1);
    QTest::keyClicks(&grid_, "xy");
    QTest::keyClick(grid_.Editor(), Qt::Key_Escape);
    // The editor already holds the restored text when the callback runs, so the callback never
    // sees "xy".
    EXPECT_EQ(g_seen.editText, "old");
    EXPECT_EQ(grid_.GetItemText(1, 1), "old");
}

TEST_F(GridTest, LimitsAndReadOnlyCells) {
    grid_.SetItemMaxLength(1, 2, 3);
    grid_.SetFocusCell(1, 2);
    QTest::keyClicks(&grid_, "abcd");
    EXPECT_EQ(grid_.GetItemEditText(1, 2), "abc");
    QTest::keyClick(grid_.Editor(), Qt::Key_Backspace);
    EXPECT_EQ(grid_.GetItemEditText(1, 2), "ab");
    QApplication::clipboard()->setText("xyz");  // pasted text is cut at the limit
    QTest::keySequence(grid_.Editor(), QKeySequence::Paste);
    // "ab" leaves room for one character under the limit of 3, so only the 'x' of "xyz" goes in.
    EXPECT_EQ(grid_.GetItemEditText(1, 2), "abx");
    QTest::keyClick(grid_.Editor(), Qt::Key_Tab);

    grid_.SetItemEditable(2, 1, false);
    EXPECT_FALSE(grid_.IsItemEditable(2, 1));
    EXPECT_FALSE(grid_.EditCell(2, 1, 'a'));
    EXPECT_FALSE(grid_.EditCell(0, 1, 'a'));  // the header row
}

TEST_F(GridTest, KeysTypedIntoACellThatRefusesThemReachNoOtherCell) {
    grid_.SetItemText(1, 1, "K1");
    grid_.SetItemEditable(2, 1, false);  // an entry row the owner holds shut
    grid_.SetFocusCell(2, 1);
    // A name typed there: its first letter finds no other cell to jump to, so the rest cannot
    // go into that one.
    for (const char* typed : {"K2", "k", "2"}) {
        QTest::keyClicks(&grid_, typed);

        EXPECT_EQ(grid_.Editor(), nullptr) << typed;
        EXPECT_EQ(grid_.GetFocusCell().row, 2) << typed;
        EXPECT_EQ(grid_.GetFocusCell().col, 1) << typed;
    }
    // On an editable cell these two keys would open the editor; here they must neither open it nor
    // change a text.
    QTest::keyClick(&grid_, Qt::Key_Backspace);
    QTest::keyClick(&grid_, Qt::Key_Return);
    EXPECT_EQ(grid_.Editor(), nullptr);
    EXPECT_EQ(grid_.GetItemText(1, 1), "K1");
    EXPECT_EQ(grid_.GetItemText(2, 1), "");
    // Moving still moves.
    QTest::keyClick(&grid_, Qt::Key_Up);
    EXPECT_EQ(grid_.GetFocusCell().row, 1);
}

TEST_F(GridTest, ChangedCellTypeStartsWithDefaults) {
    grid_.SetItemMaxLength(1, 1, 2);
    grid_.SetItemValueType(1, 1, 1);
    grid_.SetItemFormat(1, 1, DT_RIGHT);
    // Changing the type carries over the text and the format, while the length limit and the value
    // type set above fall back to -1 and 0.
    grid_.SetCellType(1, 1, CGridCellNumeric());
    const CGridCellBase* cell = grid_.GetCell(1, 1);
    EXPECT_TRUE(cell->IsNumeric());
    EXPECT_EQ(cell->m_strText, "old");
    EXPECT_EQ(cell->m_nFormat, unsigned(DT_RIGHT));
    EXPECT_EQ(cell->m_nMaxLength, -1);
    EXPECT_EQ(cell->m_nValueType, 0);
    // A numeric cell takes digits only.
    grid_.SetItemText(1, 1, "");
    grid_.SetFocusCell(1, 1);
    QTest::keyClicks(&grid_, "1a2");
    EXPECT_EQ(grid_.GetItemEditText(1, 1), "12");
    // Pasted text takes the typed way, through the keys and the edit menu alike.
    QApplication::clipboard()->setText("3b\n4");
    QTest::keySequence(grid_.Editor(), QKeySequence::Paste);
    // Of "3b\n4" the letter and the line end are refused one by one, and the digits 3 and 4 follow
    // the typed 12.
    EXPECT_EQ(grid_.GetItemEditText(1, 1), "1234");
    // Queued before the menu is opened, because the open menu holds up the sendEvent below; the
    // timer fires in the menu's own event loop.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = platform::ui::StandardPasteAction(menu);
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        // Closing the menu lets sendEvent return, so the checks after it can run.
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(1, 1),
                                grid_.Editor()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(grid_.Editor(), &menuEvent);
    ASSERT_TRUE(grid_.IsEditing()) << "the menu does not end the edit";
    EXPECT_EQ(grid_.GetItemEditText(1, 1), "123434");
    QTest::keyClick(grid_.Editor(), Qt::Key_Return);
}

TEST_F(GridTest, GridClosedWhileEditingStoresNothing) {
    // A separate grid on the heap, so that it can be deleted in the middle of an edit.
    auto* grid = new CGridCtrl(&parent_);
    grid->SetColumnCount(2);
    grid->SetRowCount(2);
    grid->show();
    ASSERT_TRUE(grid->EditCell(1, 1, 'a'));
    int calls = 0;
    grid->SetEndLabelEditHandler([&](int, int, const QString&, unsigned) { ++calls; });
    delete grid;
    // Gives events still queued by the deletion a chance to run, so a late notification would be
    // counted too.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(GridTest, InvalidCellsAreIgnoredAndWidthsKept) {
    EXPECT_FALSE(grid_.SetItemText(9, 9, "x"));
    EXPECT_EQ(grid_.GetItemText(9, 9), "");
    EXPECT_FALSE(grid_.DeleteRow(7));
    EXPECT_TRUE(grid_.SetColumnWidth(0, 0));
    EXPECT_EQ(grid_.GetColumnWidth(0), 0);
    EXPECT_TRUE(grid_.SetColumnWidth(2, 101));
    EXPECT_EQ(grid_.GetColumnWidth(2), 101);
    EXPECT_TRUE(grid_.DeleteRow(1));
    // Three rows less the one deleted; the refused DeleteRow(7) took none away.
    EXPECT_EQ(grid_.GetRowCount(), 2);
}

}  // namespace
}  // namespace grid
