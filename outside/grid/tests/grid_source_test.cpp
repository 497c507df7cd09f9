// The grid over its owner's rows: texts from the source, sparse edited texts and marks, the
// hooks and messages, selection, clipboard and Delete, driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "outside/grid/grid_ctrl.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/posted_message.h"

namespace grid {
namespace {

// The owner: rows of texts, and the messages it heard.
class Owner : public QWidget, public CellSource {
public:
    // Grid row 1 is rows[0], and column 0 is computed as the row number. For the header row, row -
    // 1 wraps to a huge size_t and fails the bounds test, which yields an empty text. Example:
    // (2,2) reads rows[1][2], "b2".
    QString CellText(int row, int col) const override {
        if (col == 0) return QString::number(row);
        const size_t r = size_t(row - 1);
        return r < rows.size() && size_t(col) < rows[r].size() ? rows[r][size_t(col)] : QString();
    }
    // Keeps each custom event as a pair of message and first parameter, in order of arrival, and
    // passes the rest on to QWidget. The cast relies on events from QEvent::User upwards being
    // PostedMessage objects.
    bool event(QEvent* e) override {
        if (e->type() >= QEvent::User) {
            auto* m = static_cast<platform::ui::PostedMessage*>(e);
            messages.push_back({m->message(), m->wparam()});
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<std::vector<QString>> rows;
    std::vector<std::pair<unsigned, uintptr_t>> messages;
    int appended = 0;
    // Counted by the hooks, which reach the owner through the grid's context pointer.
    int enters = 0;
    int edits = 0;
};

// Expects the grid itself as context. The row count before the insertion is the number of the new
// row: with 4 rows the label is "4".
int AppendRow(void* context) {
    auto* grid = static_cast<CGridCtrl*>(context);
    grid->InsertRow(QString::number(grid->GetRowCount()));
    return 1;
}

class GridSourceTest : public ::testing::Test {
protected:
    // Has to run before the fixture is constructed, as its members are widgets.
    static void SetUpTestSuite() { platform::testing::QtApp("grid_kit_tests"); }
    void SetUp() override {
        // The first text of each row is a filler that is never shown, so that the inner index
        // equals the grid column.
        owner_.rows = {{"", "a1", "b1", "c1"}, {"", "a2", "b2", "c2"}, {"", "a3", "b3", "c3"}};
        grid_.Create(QRect(0, 0, 500, 300), &owner_, 9);
        grid_.SetCellSource(&owner_);
        grid_.SetRowCount(4);
        grid_.SetColumnCount(4);
        grid_.SetFixedRowCount(1);
        grid_.SetFixedColumnCount(1);
        grid_.EnableSelection(true);
        grid_.SetFixedRowSelection(true);
        grid_.SetFixedColumnSelection(true);
        grid_.SetHeaderSort(true);
        // The source has no texts for row 0 beyond its first column, so the headings are written
        // into the grid.
        for (int c = 1; c < 4; ++c) grid_.SetItemText(0, c, QString("H%1").arg(c));
        owner_.resize(500, 300);
        owner_.show();
    }

    // Declared before the grid and so destroyed after it; the grid holds this object as its
    // source.
    Owner owner_;
    CGridCtrl grid_{nullptr};
};

TEST_F(GridSourceTest, TextsComeFromTheSourceUntilWrittenAndReverted) {
    EXPECT_EQ(grid_.GetItemText(2, 2), "b2");
    EXPECT_EQ(grid_.GetItemText(3, 0), "3");
    EXPECT_EQ(grid_.GetItemText(0, 1), "H1");
    grid_.SetItemText(2, 2, "typed");
    EXPECT_EQ(grid_.GetItemText(2, 2), "typed");
    // Writing marks nothing: only the user's edits are modified.
    EXPECT_FALSE(grid_.GetModified());
    owner_.rows[1][2] = "changed";
    // Drops the text written into the grid, so the source shows through again with its present
    // value and not with the "b2" read earlier.
    grid_.RevertRow(2);
    EXPECT_EQ(grid_.GetItemText(2, 2), "changed");
}

TEST_F(GridSourceTest, InsertAndDeleteMoveTheRowsOwnTexts) {
    grid_.SetItemText(2, 1, "x");
    grid_.SetItemState(3, 1, kStateModified);
    // Inserting at row 1 pushes the later rows down: "x" moves from row 2 to 3 and the mark from
    // row 3 to 4.
    EXPECT_EQ(grid_.InsertRow("new", 1), 1);
    EXPECT_EQ(grid_.GetRowCount(), 5);
    EXPECT_EQ(grid_.GetItemText(1, 0), "new");
    EXPECT_EQ(grid_.GetItemText(3, 1), "x");
    EXPECT_EQ(grid_.GetModifiedCells(), (std::vector<CCellID>{{4, 1}}));
    // Removes the row that holds "x"; the mark below it moves back from row 4 to 3.
    ASSERT_TRUE(grid_.DeleteRow(3));
    EXPECT_EQ(grid_.GetItemText(3, 1), "a3");  // the source's, as the source still has 3 rows
    EXPECT_EQ(grid_.GetModifiedCells(), (std::vector<CCellID>{{3, 1}}));
    grid_.SetModified(false);
    EXPECT_FALSE(grid_.GetModified());
}

TEST_F(GridSourceTest, AnEditMarksTheCellAndCallsHookOne) {
    grid_.m_pHookContext = &owner_;
    // A lambda without captures converts to a plain function pointer, so its state has to come in
    // through m_pHookContext.
    grid_.m_pfnCellEdited = [](void* c) {
        auto* o = static_cast<Owner*>(c);
        ++o->edits;
        return 0;
    };
    grid_.SetFocusCell(1, 2);
    grid_.setFocus();
    QTest::keyClicks(&grid_, "zz");
    QTest::keyClick(grid_.Editor(), Qt::Key_Tab);
    // One call for the finished edit, not one for each of the two letters.
    EXPECT_EQ(owner_.edits, 1);
    EXPECT_EQ(grid_.GetItemText(1, 2), "zz");
    EXPECT_EQ(grid_.GetModifiedCells(), (std::vector<CCellID>{{1, 2}}));
}

TEST_F(GridSourceTest, NumericCellsUseThePrecisionEditor) {
    grid_.SetCellType(1, 3, CGridCellNumeric());
    grid_.m_nEditPrecision = 3;
    EXPECT_TRUE(grid_.GetCell(2, 3)->IsNumeric());  // the column's type
    grid_.SetFocusCell(2, 3);
    grid_.setFocus();
    // The '1' replaces "c2" and the 'x' is ignored, which leaves "12.5". The minus key then makes
    // it "-12.5", and the end of the edit prints three decimals.
    QTest::keyClicks(&grid_, "12.5x");
    QTest::keyClick(grid_.Editor(), Qt::Key_Minus);
    QTest::keyClick(grid_.Editor(), Qt::Key_Return);
    EXPECT_EQ(grid_.GetItemText(2, 3), "-12.500");
}

TEST_F(GridSourceTest, EnterGoesToHookTwoAndStartsNoEdit) {
    grid_.m_pHookContext = &owner_;
    grid_.m_pfnEnter = [](void* c) {
        ++static_cast<Owner*>(c)->enters;
        return 0;
    };
    grid_.SetFocusCell(1, 1);
    grid_.setFocus();
    QTest::keyClick(&grid_, Qt::Key_Return);
    EXPECT_EQ(owner_.enters, 1);
    EXPECT_FALSE(grid_.IsEditing());
}

TEST_F(GridSourceTest, HeadingClicksSelectTheColumnAndTellTheOwner) {
    QHeaderView* header = grid_.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(owner_.messages.size(), 1u);
    EXPECT_EQ(owner_.messages[0].first, kMsgHeadingClicked);
    // The header's sections do not count the fixed column, so section 1 is grid column 2, the
    // number sent to the owner.
    EXPECT_EQ(owner_.messages[0].second, 2u);
    const CCellRange r = grid_.GetSelectedCellRange();
    EXPECT_EQ(r.minCol, 2);
    EXPECT_EQ(r.maxCol, 2);
    EXPECT_EQ(r.minRow, 1);
    EXPECT_EQ(r.maxRow, 3);
    // A row number selects the row; the corner (the line numbers' heading) does nothing.
    QHeaderView* rows = grid_.verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(5, rows->sectionViewportPosition(1) + 5));
    const CCellRange line = grid_.GetSelectedCellRange();
    EXPECT_EQ(line.minRow, 2);
    EXPECT_EQ(line.maxRow, 2);
    // Columns 1 to 3; the fixed column is not part of the selection.
    EXPECT_EQ(line.maxCol - line.minCol, 2);
    // Still the one message from the heading click, so selecting a row sends none.
    EXPECT_EQ(owner_.messages.size(), 1u);
}

TEST_F(GridSourceTest, DeleteClearsTheSelectionThenSendsItsMessage) {
    grid_.SetSelectedRange(1, 1, 2, 2);
    grid_.setFocus();
    QTest::keyClick(&grid_, Qt::Key_Delete);
    EXPECT_EQ(grid_.GetItemText(1, 1), "");
    EXPECT_EQ(grid_.GetItemText(2, 2), "");
    EXPECT_EQ(grid_.GetItemText(3, 1), "a3");
    EXPECT_EQ(grid_.GetModifiedCells().size(), 4u);
    // A single message for the whole block of four cells.
    ASSERT_EQ(owner_.messages.size(), 1u);
    EXPECT_EQ(owner_.messages[0].first, kMsgCellsCleared);
}

TEST_F(GridSourceTest, CopyAndPasteAsTextAppendingRowsThroughHookThree) {
    grid_.SetSelectedRange(1, 1, 2, 2);
    grid_.OnEditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "a1\tb1\r\na2\tb2\r\n");

    // AppendRow casts its context to the grid, so here the grid is its own context, unlike in the
    // tests that pass the owner.
    grid_.m_pHookContext = &grid_;
    grid_.m_pfnRowNeeded = &AppendRow;
    grid_.SetFocusCell(3, 2);
    // Starting at (3,2), "p" and "q" fill columns 2 and 3, and the third cell falls beyond the
    // last column. "x" and "y" need rows 4 and 5, which the hook appends, so 4 rows become 6.
    grid_.PasteText("p\tq\tr-dropped\nx\ny\n");
    EXPECT_EQ(grid_.GetRowCount(), 6);  // two rows appended
    EXPECT_EQ(grid_.GetItemText(3, 2), "p");
    EXPECT_EQ(grid_.GetItemText(3, 3), "q");
    EXPECT_EQ(grid_.GetItemText(5, 2), "y");
    const CCellRange r = grid_.GetSelectedCellRange();
    EXPECT_EQ(r.minRow, 3);
    EXPECT_EQ(r.maxRow, 5);
    EXPECT_EQ(r.maxCol, 3);
    // A row of height 0 is passed over.
    grid_.SetRowHeight(2, 0);
    grid_.SetFocusCell(1, 1);
    grid_.PasteText("u\nv");
    // Row 2 has no height, so the second line lands in row 3.
    EXPECT_EQ(grid_.GetItemText(3, 1), "v");
}

TEST_F(GridSourceTest, HiddenColumnsHaveNoWidth) {
    grid_.SetColumnWidth(2, 0);
    EXPECT_EQ(grid_.GetColumnWidth(2), 0);
    // Giving a width again brings the hidden column back at exactly that width.
    grid_.SetColumnWidth(2, 150);
    EXPECT_EQ(grid_.GetColumnWidth(2), 150);
}

}  // namespace
}  // namespace grid
