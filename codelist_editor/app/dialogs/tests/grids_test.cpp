// The four grids, offscreen, over an object manager with a real template.
#include <gtest/gtest.h>

#include <QTest>

#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/model/tests/manager_support.h"
#include "platform/app_profile.h"
#include "platform/testing/qt_app.h"
#include "platform/ui/snapshot.h"

namespace kelmo {
namespace {

// The tests pass only while this matches the grid's own section name letter for letter, so the odd
// spelling must stay.
constexpr char kSection[] = "KELMOListCtrlWidthes";

class GridsTest : public testing::ManagerTest {
protected:
    static void SetUpTestSuite() { platform::testing::QtApp("kelmo_grids_tests"); }
    // The profile becomes current before a test creates its grid, because CreateGrid takes the
    // column widths from the current profile.
    void SetUp() override {
        ManagerTest::SetUp();
        platform::AppProfile::SetCurrent(profile_);
        parent_.resize(600, 300);
    }

    platform::AppProfile profile_{"Tervik\\Sondrix", "Kelmo"};
    QWidget parent_;
};

// A stored width counts units of four pixels: 25 gives a column 100 wide. A negative number or a
// text falls back to the default 17, which gives 68.
TEST_F(GridsTest, WidthsComeFromTheProfileInUnitsOfFour) {
    profile_.WriteInt(kSection, "CodeId", 25);
    profile_.WriteInt(kSection, "CodeShortCut", -5);            // garbage: the default
    profile_.WriteString(kSection, "CodeDescription", "wide");  // garbage: the default
    auto m = Make();
    CCodeGridCtrl grid;
    grid.m_pObjectManager = m.get();
    ASSERT_TRUE(grid.CreateGrid(QRect(0, 0, 500, 200), &parent_, 1000));
    EXPECT_EQ(grid.GetColumnWidth(0), 0);
    EXPECT_EQ(grid.GetColumnWidth(1), 100);
    EXPECT_EQ(grid.GetColumnWidth(2), 17 * 4);
    EXPECT_EQ(grid.GetColumnWidth(3), 17 * 4);
    EXPECT_EQ(grid.GetItemText(0, 2), "Shortcuts");
    EXPECT_EQ(grid.GetRowHeight(0), 30);
    // Only the empty entry row exists after creation; the row count of 2 includes the header,
    // which m_nDataRows leaves out.
    EXPECT_EQ(grid.m_nDataRows, 1);
    EXPECT_EQ(grid.GetRowCount(), 2);

    // Saving divides by four and drops the remainder, so 101 is stored as 25. The 33 is written
    // behind the grid's back to show that a column of width zero leaves its entry alone, while the
    // unusable -5 is replaced by the 17 in use.
    grid.SetColumnWidth(1, 101);
    grid.SetColumnWidth(4, 0);  // not stored: the previous value stays
    profile_.WriteInt(kSection, "CodeType", 33);
    grid.SaveColumnWidths();
    EXPECT_EQ(profile_.GetInt(kSection, "CodeId", 0), 25);
    EXPECT_EQ(profile_.GetInt(kSection, "CodeType", 0), 33);
    EXPECT_EQ(profile_.GetInt(kSection, "CodeShortCut", 0), 17);
}

// A limit of 3 allows three layers plus the entry row, so the six appends stop at 4 data rows, or
// 5 rows with the header.
TEST_F(GridsTest, LayerGridHoldsAtMostMaxCountPlusTheEntryRow) {
    auto m = Make("LayerMaxCount=3\r\n");
    CLayerGridCtrl grid;
    grid.m_pObjectManager = m.get();
    grid.CreateGrid(QRect(0, 0, 300, 200), &parent_, 1001);
    for (int i = 0; i < 6; ++i) grid.AppendEmptyRow();
    EXPECT_EQ(grid.m_nDataRows, 4);
    EXPECT_EQ(grid.GetRowCount(), 5);
    grid.FillRow(1, {"Roads"});
    grid.FillRow(2, {"Roads"});
    // Of two equal names the later row is found. The search minds case and includes the header
    // row, so a result of 0 is a hit on the heading and not a layer.
    EXPECT_EQ(grid.FindRow("Roads"), 2);
    EXPECT_EQ(grid.FindRow("roads"), -1);
    EXPECT_EQ(grid.FindRow("Layer's name"), 0);
    EXPECT_EQ(grid.GetItemFormat(0, 1) & grid::DT_RIGHT, unsigned(grid::DT_RIGHT));
}

TEST_F(GridsTest, CodeRowsTakeTheirLimitsAndCellKinds) {
    auto m = Make("CodeIdLength=4\r\n");
    CCodeGridCtrl grid;
    grid.m_pObjectManager = m.get();
    grid.CreateGrid(QRect(0, 0, 500, 200), &parent_, 1002);
    // The entry row: only the code can be typed.
    EXPECT_TRUE(grid.IsItemEditable(1, 1));
    EXPECT_FALSE(grid.IsItemEditable(1, 2));
    EXPECT_FALSE(grid.IsItemEditable(1, 4));
    // With its code filled in, row 1 is no longer the entry row: shortcut and description open up,
    // while column 4 stays closed to typing. The appended row 2 is the new entry row.
    grid.FillRow(1, {"c1", "7", "about", "Point"});
    grid.AppendEmptyRow();
    EXPECT_TRUE(grid.GetCell(1, 2)->IsNumeric());
    EXPECT_EQ(grid.GetCell(1, 2)->m_nMaxLength, 2);
    EXPECT_TRUE(grid.IsItemEditable(1, 2));
    EXPECT_TRUE(grid.IsItemEditable(1, 3));
    EXPECT_FALSE(grid.IsItemEditable(1, 4));
    EXPECT_EQ(grid.GetItemFormat(1, 4) & grid::DT_RIGHT, unsigned(grid::DT_RIGHT));
    // A code longer than the template allows cannot be typed.
    parent_.show();
    grid.SetFocusCell(2, 1);
    QTest::keyClicks(&grid, "abcde");
    EXPECT_EQ(grid.GetItemEditText(2, 1), "abcd");
    QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    // A shortcut takes digits only.
    grid.SetFocusCell(1, 2);
    // The minus and the letter are refused one by one, and typing straight onto the cell replaces
    // the old 7, which leaves 3 and not 73.
    QTest::keyClicks(&grid, "-3x");
    EXPECT_EQ(grid.GetItemEditText(1, 2), "3");
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    platform::ui::SaveSnapshot(&grid, "kelmo_code_grid");
}

TEST_F(GridsTest, RealDefaultsTakeEveryDigitWithNoFixedDecimals) {
    auto m = Make();
    CAttributeGridCtrl grid;
    grid.m_pObjectManager = m.get();
    grid.CreateGrid(QRect(0, 0, 600, 200), &parent_, 1003);
    grid.FillRow(1, {"depth", "normal", "Real", "None", "", ""});
    EXPECT_EQ(grid.GetDefaultText(1), "None");
    EXPECT_EQ(grid.GetCell(1, 6)->m_nValueType, 1);
    EXPECT_FALSE(grid.IsItemEditable(1, 3));
    // Return opens the editor on the existing text, so the keys are added to 1.5: the 2 is taken,
    // the letter and the second point are refused, and 1.52 remains.
    grid.SetDefaultText(1, "1.5");
    parent_.show();
    grid.SetFocusCell(1, 6);
    QTest::keyClick(&grid, Qt::Key_Return);  // caret at the end
    QTest::keyClicks(grid.Editor(), "2a.");
    EXPECT_EQ(grid.GetItemEditText(1, 6), "1.52");
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.GetDefaultText(1), "1.52");

    grid.AppendEmptyRow();
    grid.FillRow(2, {"n", "normal", "Integer", "None", "", "3"});
    grid.SetFocusCell(2, 6);
    // Here typing starts the edit and replaces the 3; an Integer row refuses the point, so 4 is
    // left.
    QTest::keyClicks(&grid, "4.");
    EXPECT_EQ(grid.GetItemEditText(2, 6), "4");
    QTest::keyClick(grid.Editor(), Qt::Key_Tab);
    // The focus cell picks the row to delete. Row 2 then moves up to row 1, but m_nDataRows stays
    // at 2 until the caller lowers it.
    grid.SetFocusCell(1, 1);
    grid.DeleteFocusRow();
    EXPECT_EQ(grid.GetNameText(1), "n");
    EXPECT_EQ(grid.m_nDataRows, 2) << "the callers keep the count";
    platform::ui::SaveSnapshot(&grid, "kelmo_attribute_grid");
}

}  // namespace
}  // namespace kelmo
