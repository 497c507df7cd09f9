// The point grid as a user works it: a file opened into it, cells typed, lines inserted,
// appended and deleted, pasted, sorted, checked; the display settings and visible columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <random>

#include "hosting/active_flags.h"
#include "platform/app_profile.h"
#include "platform/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/snapshot.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/point_cells.h"
#include "pointlist_editor/app/tests/app_fixture.h"

namespace {

using ostrin_test::Point;
using platform::testing::OnNextModal;

// Drives the point grid through key presses, mouse clicks and menu commands, and checks that the
// shown lines and the document's records stay in step. A test opens rows with OpenRows, which
// writes a file, loads it and keeps the document and view that the other helpers use without a
// null check. Edits then go through the grid or the view, and ExpectLinesMatchRecords compares
// each line with its record. Answers to message boxes and modal dialogs are set up before the
// command that asks.
struct Grid : ostrin_test::Editor {
    Grid() { EXPECT_TRUE(Start()); }
    // A document over `rows` written as QXF-8.
    COstrinView* OpenRows(const std::vector<ostrin::SpreadColumns>& rows) {
        doc = Open(Write("points.qxf", ostrin_test::QxfText(rows, ostrin::kKindQxf8)));
        view = ViewOf(doc);
        if (view) view->resize(1200, 600);
        return view;
    }
    ostrin::RowTable& Rows() { return doc->DataManager().rows; }
    QString Cell(int row, int col) { return view->Grid().GetItemText(row, col); }
    // Types `text` into cell (row, col) and ends the edit with Return.
    void Type(int row, int col, const QString& text) {
        grid::CGridCtrl& g = view->Grid();
        g.SetFocusCell(row, col);
        g.setFocus();
        QTest::keyClicks(&g, text);
        // Return is sent only to an open editor. Without one it would reach the grid and move the
        // focus, which would upset tests that check the focus cell.
        if (g.Editor()) QTest::keyClick(g.Editor(), Qt::Key_Return);
    }
    // Grid line r stands for record r - 1: counts, texts.
    void ExpectLinesMatchRecords() {
        const grid::CGridCtrl& g = view->Grid();
        // Row 0 is the heading, so the grid has one row more than there are records. The counts
        // are asserted before the loop, which keeps Rows()[r - 1] in range. A failed ASSERT leaves
        // only this helper, so a caller that must stop wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(g.GetRowCount() - 1, int(Rows().size()));
        ASSERT_EQ(view->DataRows(), int(Rows().size()));
        for (int r = 1; r < g.GetRowCount(); ++r) {
            ASSERT_EQ(g.GetItemText(r, 0), QString::number(r));
            for (int c = 1; c <= 13; ++c)
                ASSERT_EQ(platform::ui::ToBytes(g.GetItemText(r, c)),
                          ostrin::CellText(Rows()[size_t(r - 1)], c, 1.0, view->DisplayPrecision()))
                    << r << "," << c;
        }
    }

    // Both stay null until OpenRows has run. Rows, Cell and Type need it to have succeeded, which
    // is why the tests assert its result first.
    COstrinDoc* doc = nullptr;
    COstrinView* view = nullptr;
};

TEST(OstrinGrid, NewAndEmptyDocumentsShowOneLineNumberedOne) {
    Grid t;
    COstrinView* view = t.ViewOf(t.NewDocument());
    ASSERT_NE(view, nullptr);
    // The heading row plus one empty line. The line has a real record behind it, as the record
    // count below shows, so typing into it needs no special case.
    EXPECT_EQ(view->Grid().GetRowCount(), 2);
    EXPECT_EQ(view->Grid().GetItemText(1, 0), "1");
    EXPECT_EQ(t.LastDocument()->DataManager().rows.size(), 1u);
    // Headings as the column table names them.
    EXPECT_EQ(view->Grid().GetItemText(0, 1), "Point Id");
    EXPECT_EQ(view->Grid().GetItemText(0, 2), "N");
    EXPECT_EQ(view->Grid().GetItemText(0, 13), "Attribute8");
    EXPECT_EQ(t.app->MainFrame()->GetShownMenu(), 129);
    EXPECT_EQ(t.app->MainFrame()->Pane(ostrin::ID_INDICATOR_UNIT)->text(), "Meters");
    EXPECT_EQ(t.app->MainFrame()->Pane(ostrin::ID_INDICATOR_RESOLUTION)->text(), "0.001");
    // An empty file does the same.
    COstrinView* empty = t.ViewOf(t.Open(t.Write("empty.qxf", ""), 2));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Grid().GetRowCount(), 2);
}

TEST(OstrinGrid, TypedCellsGoIntoTheirRecordsWithTheirKind) {
    Grid t;
    // Point takes east before north, while the grid shows N in column 2 and E in column 3. So 100
    // is expected in column 3.
    ASSERT_TRUE(t.OpenRows({Point("P1", 100, 200, 0, ostrin::kKindEastNorth, "TREE")}));
    EXPECT_EQ(t.Cell(1, 3), "100.000");
    // The height is stored as 0, but the kind says the point has none, so the cell is empty and
    // not "0.000".
    EXPECT_EQ(t.Cell(1, 4), "");
    EXPECT_FALSE(t.view->IsModified());  // a load is no edit
    t.Type(1, 4, "5.5");
    EXPECT_EQ(t.Cell(1, 4), "5.500");
    // Typing a height into a point with only east and north changes its kind as well as its value.
    // The kind decides which coordinates count as present.
    EXPECT_EQ(t.Rows()[0].kind, ostrin::kKindAll);
    EXPECT_DOUBLE_EQ(t.Rows()[0].height, 5.5);
    EXPECT_TRUE(t.view->IsModified());
    // 19 letters are typed and the first 16, A to P, are kept. Record and cell must both show the
    // cut text.
    t.Type(1, 5, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].code), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(t.Cell(1, 5), "ABCDEFGHIJKLMNOP");
    // Letters never reach a coordinate.
    t.Type(1, 2, "x7");
    EXPECT_EQ(t.Cell(1, 2), "7.000");
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, FeetShowTheStoredMetresAndTypedFeetAreStoredAsMetres) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("P1", 100, 0, 0, ostrin::kKindEastNorth)}));
    // The handler has to be in place before the command, because the settings dialog is modal and
    // the command doesn't return until it is closed.
    OnNextModal([](QWidget* dialog) {
        auto* units = platform::ui::Control<QComboBox>(dialog, CDlgSettings::IDC_UNITS);
        units->setCurrentIndex(1);
        static_cast<QDialog*>(dialog)->accept();
    });
    t.view->OnCmdMsg(ostrin::ID_SETTINGS);
    EXPECT_EQ(t.view->DisplayUnit(), 2);
    // 100 m / 0.3048006096 m per US survey foot = 328.083 ft. Only the shown text is converted.
    EXPECT_EQ(t.Cell(1, 3), "328.083");
    EXPECT_DOUBLE_EQ(t.Rows()[0].east, 100.0);  // a unit change converts nothing stored
    EXPECT_EQ(t.app->MainFrame()->Pane(ostrin::ID_INDICATOR_UNIT)->text(), "ft (US)");
    EXPECT_EQ(platform::AppProfile::Current().GetString("", "", ""), "2/3");
    t.Type(1, 3, "1000");
    // 1000 ft * 0.3048006096 = 304.8006096 m. The tolerance is needed because the expected value
    // is itself rounded.
    EXPECT_NEAR(t.Rows()[0].east, 304.8006096, 1e-7);
    EXPECT_EQ(t.Cell(1, 3), "1000.000");
}

TEST(OstrinGrid, InsertEnterAppendAndDeleteKeepLinesAndRecordsTogether) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("A", 1, 1, 1, 3)}));
    t.view->Grid().SetFocusCell(1, 1);
    t.view->OnCmdMsg(ostrin::ID_INSERT_LINE);
    EXPECT_EQ(t.Rows().size(), 2u);
    EXPECT_EQ(t.Cell(1, 1), "");
    EXPECT_EQ(t.Cell(2, 1), "A");
    EXPECT_FALSE(t.view->IsModified());  // an empty line is no change
    t.ExpectLinesMatchRecords();

    // Return ends an edit in its cell; a Return that reaches the grid itself walks on.
    t.Type(2, 3, "7");
    EXPECT_EQ(t.view->Grid().GetFocusCell(), (grid::CCellID{2, 3}));
    // The editor is closed by now, so this Return goes to the grid itself and moves from column 3
    // to column 4.
    QTest::keyClick(&t.view->Grid(), Qt::Key_Return);
    EXPECT_EQ(t.view->Grid().GetFocusCell(), (grid::CCellID{2, 4}));
    // Enter walks along the visible columns (point id, N, E, H, code: 5), then the next line.
    t.view->Grid().SetFocusCell(2, 3);
    t.view->OnGridEnter();
    EXPECT_EQ(t.view->Grid().GetFocusCell(), (grid::CCellID{2, 4}));
    // Column 13 lies beyond the five visible columns, so Enter treats it as the end of the line
    // and goes to column 1 of the next one.
    t.view->Grid().SetFocusCell(1, 13);
    t.view->OnGridEnter();
    EXPECT_EQ(t.view->Grid().GetFocusCell(), (grid::CCellID{2, 1}));
    // At the last visible column of the last line it appends a line.
    EXPECT_EQ(t.view->VisibleColumns(), 5);
    t.view->Grid().SetFocusCell(2, 5);
    t.view->OnGridEnter();
    EXPECT_EQ(t.Rows().size(), 3u);
    EXPECT_EQ(t.view->Grid().GetFocusCell(), (grid::CCellID{3, 1}));
    t.ExpectLinesMatchRecords();

    // Deleting every line leaves one empty line and one zero record.
    t.boxes.Answer(platform::IDYES);
    // All three lines are selected over their full width. The list never becomes empty: one blank
    // line with its record remains, so later commands still have a line to work on.
    t.view->Grid().SetSelectedRange(1, 1, 3, 13);
    t.view->OnCmdMsg(ostrin::ID_DELETE_LINES);
    EXPECT_EQ(t.Rows().size(), 1u);
    EXPECT_EQ(t.Cell(1, 1), "");
    EXPECT_TRUE(t.view->IsModified());
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, TheLineNumberColumnChangesWidthOnlyThroughTheCommands) {
    Grid t;
    std::vector<ostrin::SpreadColumns> rows;
    for (int i = 0; i < 999; ++i) rows.push_back(Point("P" + std::to_string(i), i, i, 0, 1));
    ASSERT_TRUE(t.OpenRows(rows));
    grid::CGridCtrl& g = t.view->Grid();
    // A freshly opened list has width 40. The commands set 20 or 30, so the width shows whether a
    // command has touched the column.
    EXPECT_EQ(g.GetColumnWidth(0), 40);
    g.SetFocusCell(1, 1);
    // Inserting counts the lines including the new one: 999 become 1000 and the column widens at
    // once. The append further down takes the same step from 999 to 1000 and leaves the width at
    // 20.
    t.view->OnInsertLine();  // 1000 lines
    EXPECT_EQ(g.GetColumnWidth(0), 30);
    t.boxes.Answer(platform::IDYES);
    g.SetSelectedRange(1, 1, 1, 13);
    t.view->OnDeleteLines();
    EXPECT_EQ(g.GetColumnWidth(0), 20);
    // Enter's append and the paste's count the lines before the new one: 1000 widens it.
    const int v = t.view->VisibleColumns();
    g.SetFocusCell(999, v);
    t.view->OnGridEnter();  // 1000 lines
    EXPECT_EQ(g.GetColumnWidth(0), 20);
    // 1000 lines exist before this append, which is the count it looks at, so the width goes to
    // 30.
    t.view->AppendRow();  // 1001
    EXPECT_EQ(g.GetColumnWidth(0), 30);
    t.boxes.Answer(platform::IDYES);
    // Two lines are removed, 1001 to 999, so that the next two appends cross the limit again, this
    // time with AppendRow first and Enter second.
    g.SetSelectedRange(1, 1, 2, 13);
    t.view->OnDeleteLines();  // 999
    EXPECT_EQ(g.GetColumnWidth(0), 20);
    t.view->AppendRow();  // 1000
    EXPECT_EQ(g.GetColumnWidth(0), 20);
    g.SetFocusCell(1000, v);
    t.view->OnGridEnter();  // 1001
    EXPECT_EQ(g.GetColumnWidth(0), 30);
    EXPECT_EQ(t.Rows().size(), 1001u);
    t.ExpectLinesMatchRecords();
    // A list of a thousand lines or more opens with the set-up's width.
    rows.emplace_back(Point("P999", 1, 1, 0, 1));
    // The vector still holds the 999 rows of the start plus P999, as the grid's edits went only
    // into the first document. That makes exactly 1000 lines.
    COstrinView* big = t.ViewOf(t.Open(t.Write("big.qxf", ostrin_test::QxfText(rows, 2))));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Grid().GetColumnWidth(0), 40);
}

TEST(OstrinGrid, DeleteKeyOnWholeLinesAnsweredNoShowsTheRecordsAgain) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("A", 1, 2, 3, 3, "TREE"), Point("B", 4, 5, 6, 3)}));
    grid::CGridCtrl& g = t.view->Grid();
    // Columns 1 to 13 make a whole line, so the Delete key leads to the question about deleting
    // lines. A selection of only some columns is handled as clearing cells.
    g.SetSelectedRange(1, 1, 1, 13);
    g.setFocus();
    t.boxes.Answer(platform::IDNO);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(t.BoxIds().back(), unsigned(ostrin::IDS_DELETE_LINES));
    EXPECT_EQ(t.Cell(1, 1), "A");
    EXPECT_EQ(t.Cell(1, 5), "TREE");
    // The refill after No must not count as an edit, so the grid's modified flag has to be down
    // again.
    EXPECT_FALSE(g.GetModified());
    // A later edit elsewhere stores only itself: the cleared texts are gone for good.
    t.Type(2, 5, "BUSH");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].code), "TREE");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].point_id), "A");
    // Delete on part of a line clears and stores those cells.
    g.SetSelectedRange(2, 2, 2, 3);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(t.Rows()[1].kind, ostrin::kKindHeight);
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, PasteAppendsLinesAndStoresTheCells) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("A", 1, 2, 3, 3)}));
    t.view->Grid().SetFocusCell(1, 1);
    // The text mixes both line endings, has a last line with a single cell and ends in a newline.
    // It must give three lines, not four: the first overwrites A, the other two are appended.
    QApplication::clipboard()->setText("P1\t10\t20\nP2\t11\t21\r\nP3\n");
    t.view->OnCmdMsg(ostrin::ID_EDIT_PASTE);
    ASSERT_EQ(t.Rows().size(), 3u);
    EXPECT_EQ(ostrin::FieldText(t.Rows()[2].point_id), "P3");
    EXPECT_DOUBLE_EQ(t.Rows()[1].north, 11.0);
    EXPECT_DOUBLE_EQ(t.Rows()[1].east, 21.0);
    EXPECT_EQ(t.Cell(2, 2), "11.000");  // filled again, formatted
    EXPECT_TRUE(t.view->IsModified());
    // Copy gives the same block back.
    t.view->Grid().SetSelectedRange(2, 1, 2, 3);
    t.view->OnCmdMsg(ostrin::ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), "P2\t11.000\t21.000\r\n");
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, HeadingClicksSortAscendingThenDescending) {
    Grid t;
    ASSERT_TRUE(
        t.OpenRows({Point("10", 1, 5, 0, 1), Point("Z", 2, 6, 0, 1, "X"), Point("9", 3, 4, 0, 1)}));
    // A QXF file has no line without an id: the second one loses it in the grid.
    t.view->Grid().SetSelectedRange(2, 1, 2, 1);
    // Its code X still identifies this record once the id is cleared.
    t.view->Grid().setFocus();
    QTest::keyClick(&t.view->Grid(), Qt::Key_Delete);
    ASSERT_EQ(ostrin::FieldText(t.Rows()[1].point_id), "");
    QHeaderView* header = t.view->Grid().horizontalHeader();
    auto click = [&](int col) {
        // The header has no section for the line number column, so grid column 1 is section 0.
        // Five pixels in puts the click inside the section and not on its edge.
        const QPoint at(header->sectionViewportPosition(col - 1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    click(1);
    // Ids that are numbers are compared by value: as text, "10" would come before "9".
    EXPECT_EQ(t.Cell(1, 1), "9");
    EXPECT_EQ(t.Cell(2, 1), "10");
    EXPECT_EQ(t.Cell(3, 5), "X");  // without an id: behind
    click(1);
    EXPECT_EQ(t.Cell(1, 1), "10");
    // Descending order swaps 9 and 10, but the line without an id stays last, so this isn't simply
    // the ascending order reversed.
    EXPECT_EQ(t.Cell(3, 5), "X");
    // A click on another column starts ascending again, although the last sort was descending. The
    // norths are 4, 5 and 6 for 9, 10 and the line without an id.
    click(2);  // N ascending
    EXPECT_EQ(t.Cell(1, 1), "9");
    EXPECT_TRUE(t.view->IsModified());
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, ACellStillBeingEditedCountsAtTheSavePromptAndBeforeASort) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("B", 1, 2, 3, 3, "b"), Point("A", 4, 5, 6, 3, "a")}));
    grid::CGridCtrl& g = t.view->Grid();
    // Unlike Type, this sends no Return, so the text is still in the editor when the next command
    // comes. The ASSERT inside leaves only the lambda, so the calls are wrapped to stop the test
    // too.
    auto type_open = [&](int row, int col, const QString& text) {
        g.SetFocusCell(row, col);
        g.setFocus();
        QTest::keyClicks(&g, text);
        ASSERT_TRUE(g.Editor());
    };
    // Closing while a typed text is still in its editor asks; Cancel keeps the text.
    ASSERT_NO_FATAL_FAILURE(type_open(1, 5, "WALL"));
    t.boxes.Answer(platform::IDCANCEL);
    // The open edit is stored before the modified check; otherwise the document would look
    // unchanged and close without asking. Cancel refuses the close but leaves WALL in the record.
    EXPECT_FALSE(t.doc->SaveModified());
    EXPECT_EQ(t.BoxIds(), (std::vector<unsigned>{ostrin::IDS_SAVE_QUESTION}));
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].code), "WALL");
    // Copy from the menu while typing copies what was typed.
    ASSERT_NO_FATAL_FAILURE(type_open(2, 5, "BUSH"));
    t.view->OnCmdMsg(ostrin::ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), "BUSH\r\n");
    // A heading click on the column being edited: the typed id goes into its own record before
    // the rows move.
    ASSERT_NO_FATAL_FAILURE(type_open(1, 1, "C"));
    QHeaderView* header = g.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_FALSE(g.Editor());
    ASSERT_EQ(t.Rows().size(), 2u);
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].point_id), "A");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[0].code), "BUSH");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[1].point_id), "C");
    EXPECT_EQ(ostrin::FieldText(t.Rows()[1].code), "WALL");
    t.ExpectLinesMatchRecords();
}

TEST(OstrinGrid, DataCheckReportsBadLines) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("A", 1, 2, 0, 1)}));
    t.view->OnCmdMsg(ostrin::ID_DATA_CHECK);
    EXPECT_EQ(t.boxes.Shown().back().text, "Data available");
    t.view->Grid().SetFocusCell(1, 1);
    // An empty line alone isn't what makes the check fail here; the code typed into it next gives
    // it data without an id.
    t.view->OnCmdMsg(ostrin::ID_INSERT_LINE);
    t.Type(1, 5, "CODE");  // a code without a point id
    t.view->OnCmdMsg(ostrin::ID_DATA_CHECK);
    EXPECT_EQ(t.boxes.Shown().back().text, "Data invalid\n\n line 1  ");
}

TEST(OstrinGrid, ColumnDialogHidesColumnsAndStoresTheKeys) {
    Grid t;
    ASSERT_TRUE(t.OpenRows({Point("A", 1, 2, 0, 1)}));
    OnNextModal([](QWidget* dialog) {
        // One check box governs both N and E, so columns 2 and 3 are hidden together.
        platform::ui::Control<QCheckBox>(dialog, 1004)->setChecked(false);  // N,E
        platform::ui::Control<QCheckBox>(dialog, 1008)->setChecked(true);   // property 2
        static_cast<QDialog*>(dialog)->accept();
    });
    t.view->OnCmdMsg(ostrin::ID_COLUMN);
    EXPECT_EQ(t.view->Grid().GetColumnWidth(2), 0);
    EXPECT_EQ(t.view->Grid().GetColumnWidth(3), 0);
    EXPECT_EQ(t.view->Grid().GetColumnWidth(7), 150);
    // Five columns are visible at first. Hiding N and E and adding property 2 gives 5 - 2 + 1 = 4.
    EXPECT_EQ(t.view->VisibleColumns(), 1 + 1 + 1 + 1);  // id, H, code, property 2
    const std::string ini = t.app->SettingsFile();
    EXPECT_EQ(platform::GetProfileString(ini, "UsedColumns", "Column2Used", ""), "0");
    EXPECT_EQ(platform::GetProfileString(ini, "UsedColumns", "Column7Used", ""), "1");
    // The point id was not touched in the dialog, yet its key is written too.
    EXPECT_EQ(platform::GetProfileString(ini, "UsedColumns", "Column1Used", ""), "1");
}

TEST(OstrinGrid, RandomCommandsKeepLineRAtRecordRMinusOne) {
    Grid t;
    std::vector<ostrin::SpreadColumns> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(Point(std::to_string(i + 1), i, 2 * i, 0, 1));
    ASSERT_TRUE(t.OpenRows(rows));
    // The fixed seed repeats the same commands in each run, so a step number from a failure can be
    // reached again.
    std::mt19937 random(26);
    grid::CGridCtrl& g = t.view->Grid();
    for (int step = 0; step < 300; ++step) {
        const int lines = g.GetRowCount() - 1;
        // The list keeps at least one line even after a delete of everything, so the modulus is
        // never 0. Lines and columns are counted from 1.
        const int r = 1 + int(random() % unsigned(lines));
        const int c = 1 + int(random() % 13u);
        switch (random() % 8) {
            case 0:
                g.SetFocusCell(r, c);
                t.view->OnInsertLine();
                break;
            case 1:
                t.boxes.Answer(random() % 2 ? platform::IDYES : platform::IDNO);
                // Selects one to three whole lines, cut off at the last line of the grid.
                g.SetSelectedRange(r, 1, std::min(lines, r + int(random() % 3u)), 13);
                t.view->OnDeleteLines();
                break;
            case 2:
                g.SetFocusCell(r, c);
                t.view->OnGridEnter();
                break;
            case 3:
                // The block is three lines high and up to three cells wide. Starting at column 4
                // at the latest, it ends by column 6, and near the bottom it has to append lines.
                g.SetFocusCell(r, std::min(c, 4));
                QApplication::clipboard()->setText("Q\t1.5\n\t\t9\nZ");
                t.view->OnEditPaste();
                break;
            case 4:
                // Called directly, without a heading click, so hidden columns are sorted as well.
                t.view->SortByColumn(c);
                break;
            case 5:
                // Coordinate columns get a number because they take no letters. The step number
                // makes the other texts differ.
                t.Type(r, c, c >= 2 && c <= 4 ? "12.25" : "T" + QString::number(step));
                break;
            case 6:
                // The range can be a whole line: column 1 with a draw of 12 reaches column 13.
                // Then the delete question comes up, and No must bring the cleared texts back.
                t.boxes.Answer(platform::IDNO);
                g.SetSelectedRange(r, c, r, std::min(13, c + int(random() % 13u)));
                g.setFocus();
                QTest::keyClick(&g, Qt::Key_Delete);
                break;
            default:
                g.SetSelectedRange(r, c, r, c);
                t.view->OnEditCut();
                break;
        }
        // Checked after each command, so the step named is the one that broke the match and not a
        // later one.
        ASSERT_NO_FATAL_FAILURE(t.ExpectLinesMatchRecords()) << "step " << step;
    }
}

TEST(OstrinGrid, RendersWithAFileLoaded) {
    Grid t;
    std::vector<ostrin::SpreadColumns> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Point("P" + std::to_string(i + 1), 1000 + i * 1.25, 5000 - i * 0.5,
                             i % 3 ? 120.5 + i : 0, i % 3 ? 3 : 1, i % 2 ? "TREE" : "FENCE"));
    ASSERT_TRUE(t.OpenRows(rows));
    t.app->MainFrame()->resize(1200, 700);
    t.app->MainFrame()->show();
    // Lets Qt handle the pending show and layout events before the window is drawn.
    QApplication::processEvents();
    EXPECT_FALSE(platform::ui::SaveSnapshot(t.app->MainFrame(), "ostrin_main").isEmpty());
    QMenu* popup = t.app->MainFrame()->PopupMenu();
    // The menu is never opened here, so it is given its preferred size by hand before it is drawn.
    popup->resize(popup->sizeHint());
    EXPECT_FALSE(platform::ui::SaveSnapshot(popup, "ostrin_popup").isEmpty());
}

}  // namespace
