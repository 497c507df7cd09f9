/*
 * Drives the real frame and form by mouse and keys and checks four outcomes: the fields and lists
 * on screen, the ids of the boxes shown, the selectors given to the report opener, and the rows in
 * the test's own data source. Opening a file fills the line list, clicking a line copies its
 * readings into the data list and sets the order, and generating turns that list and the header
 * fields into table rows. The opener here only notes the order, so no report dialog comes up. A
 * box is answered while the click that raised it is still being handled, so its reply has to be
 * queued before that click.
 */
#include <gmock/gmock.h>

#include <QAction>
#include <QKeyEvent>
#include <QRadioButton>

#include "level_report/app/lunmark_strings.h"
#include "level_report/app/tests/form_fixture.h"
#include "platform/ui/snapshot.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Indexed by the value of Order(): 0 is the second order, 1 the third, 2 the fourth. The click
// test relies on this, so the entries must keep that sequence.
constexpr int kRadios[] = {CLunmarkView::IDC_SECOND_ORDER, CLunmarkView::IDC_THIRD_ORDER,
                           CLunmarkView::IDC_FOURTH_ORDER};
// The controls expected to be enabled for order 0 and disabled for orders 1 and 2; their sequence
// does not matter.
constexpr int kWeather[] = {1022, 1024, 1026, 1025, 1027};

// Order -1 means that no line has set an order yet, and in that state all three radios are
// disabled.
TEST_F(FormTest, StartsWithTodayAndNoOrder) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Edit(CLunmarkView::kYear)->text(), QString::number(today.year()));
    EXPECT_EQ(Edit(CLunmarkView::kMonth)->text(), QString::number(today.month()));
    EXPECT_EQ(Edit(CLunmarkView::kDay)->text(), QString::number(today.day()));
    EXPECT_EQ(View().Order(), -1);
    for (int id : kRadios) EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QLineEdit>(CLunmarkView::IDC_FILE_PATH)->isReadOnly());
    platform::ui::SaveSnapshot(frame_.get(), "lunmark_form_no_order");
}

// Each level line sets its order: only that order's radio, the weather fields for the second
// order alone, and "run out from" and "to" from the points.
TEST_F(FormTest, ClickingALineSetsItsOrder) {
    Open(Fixture("four_lines.mdt"));
    EXPECT_EQ(Control<QLineEdit>(CLunmarkView::IDC_FILE_PATH)->text().toStdString(),
              Fixture("four_lines.mdt"));
    ASSERT_EQ(View().LineList()->topLevelItemCount(), 4);
    struct Case {
        int row, order;
        const char *from, *to, *snapshot;
    };
    // Row 2 is left out because it fits no order; it is clicked after the loop, when row 3 has
    // already set order 2.
    for (const Case c : {Case{0, 0, "A", "C", "lunmark_form_second_order"},
                         Case{1, 1, "P", "Q", "lunmark_form_third_order"},
                         Case{3, 2, "M", "N", "lunmark_form_fourth_order"}}) {
        SCOPED_TRACE(c.row);
        ClickLine(c.row);
        EXPECT_EQ(View().Order(), c.order);
        // A station takes four readings: row 0 has two stations and so 8 data rows, while rows 1
        // and 3 have one station and 4 data rows.
        EXPECT_EQ(View().DataList()->topLevelItemCount(), c.row == 0 ? 8 : 4);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Control(kRadios[i])->isEnabled(), i == c.order);
        EXPECT_TRUE(Control<QRadioButton>(kRadios[c.order])->isChecked());
        for (int id : kWeather) EXPECT_EQ(Control(id)->isEnabled(), c.order == 0) << id;
        EXPECT_EQ(Edit(CLunmarkView::kRunOutFrom)->text(), c.from);
        EXPECT_EQ(Edit(CLunmarkView::kRunOutTo)->text(), c.to);
        platform::ui::SaveSnapshot(frame_.get(), c.snapshot);
    }
    // A pattern of no order: message 108, the order and the fields stay, every radio disabled.
    ClickLine(2);
    // The list holds every box since the test began, so a single id also proves that the three
    // clicks in the loop showed none.
    EXPECT_THAT(BoxIds(), ElementsAre(lunmark::IDS_NOT_SUPPORTED));
    EXPECT_EQ(View().Order(), 2);
    EXPECT_EQ(Edit(CLunmarkView::kRunOutFrom)->text(), "M");
    for (int id : kRadios) EXPECT_FALSE(Control(id)->isEnabled()) << id;
}

// Clicking the order's radio again writes the fields back: what the user typed since stays.
TEST_F(FormTest, ClickingTheOrderRadioKeepsWhatWasTyped) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    Edit(CLunmarkView::kWeather)->setText("sunny");
    Edit(CLunmarkView::kRunBackFrom)->setText("C");
    Click(CLunmarkView::IDC_SECOND_ORDER);
    EXPECT_EQ(View().Order(), 0);
    EXPECT_EQ(Edit(CLunmarkView::kWeather)->text(), "sunny");
    EXPECT_EQ(Edit(CLunmarkView::kRunBackFrom)->text(), "C");
    EXPECT_EQ(Edit(CLunmarkView::kRunOutFrom)->text(), "A");
}

// A value past the range turns into 0 and is not cut to the limit: 24 and 60 give 0, while 23 and
// 59, the highest allowed, stay.
TEST_F(FormTest, HourAndMinuteFieldsStayInRange) {
    struct Case {
        CLunmarkView::HeaderField field;
        const char *typed, *shown;
    };
    for (const Case c :
         {Case{CLunmarkView::kStartHour, "24", "0"}, Case{CLunmarkView::kStartHour, "23", "23"},
          Case{CLunmarkView::kEndHour, "-1", "0"}, Case{CLunmarkView::kStartMinute, "60", "0"},
          Case{CLunmarkView::kEndMinute, "59", "59"}}) {
        QLineEdit* edit = Edit(c.field);
        // Typing adds to what is there, and the start hour comes up twice: without this, "23"
        // would join the "0" left by the first case.
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
    }
}

// Escape goes once to the form itself and once to a field, since Qt passes a key that a field does
// not take up to its parent.
TEST_F(FormTest, EscapeChangesNothing) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    QTest::keyClicks(Edit(CLunmarkView::kWeather), "fine");
    QTest::keyClick(&View(), Qt::Key_Escape);
    QTest::keyClick(Edit(CLunmarkView::kWeather), Qt::Key_Escape);
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(Edit(CLunmarkView::kWeather)->text(), "fine");
    EXPECT_EQ(View().DataList()->topLevelItemCount(), 8);
}

// The hook runs while a box is up and notes the "Active" flag: 0 during both questions, 1 again
// once they are answered.
TEST_F(FormTest, DeletingDataLinesAsksAndChangesOnlyTheList) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    QTreeWidget* list = View().DataList();
    std::vector<uint32_t> active_during;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_during.push_back(GetActiveFlag()); });
    // Both rows lie in the first station, so deleting them leaves 8 - 2 = 6 readings and breaks a
    // group of four. Deleting all four rows of a station would leave a line that can still be
    // generated.
    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    boxes_.Answer(platform::IDNO);
    Click(CLunmarkView::IDC_DELETE_LINES);
    EXPECT_EQ(list->topLevelItemCount(), 8);
    boxes_.Answer(platform::IDYES);
    Click(CLunmarkView::IDC_DELETE_LINES);
    EXPECT_EQ(list->topLevelItemCount(), 6);
    EXPECT_THAT(BoxIds(), ElementsAre(lunmark::IDS_DELETE_SELECTED, lunmark::IDS_DELETE_SELECTED));
    EXPECT_EQ(boxes_.Shown()[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_THAT(active_during, ElementsAre(0u, 0u));
    EXPECT_EQ(GetActiveFlag(), 1u);

    // Six readings are no levelling line; the stored line still has all eight.
    Click(CLunmarkView::IDC_GENERATE);
    EXPECT_EQ(BoxIds().back(), lunmark::IDS_NOT_LEVELING_LINE);
    // Clicking the line again refills the list from the document, which the deletion did not
    // touch.
    ClickLine(0);
    EXPECT_EQ(list->topLevelItemCount(), 8);
}

TEST_F(FormTest, EditingADataRowChangesWhatIsGeneratedNotTheStoredLine) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(1);
    QTreeWidget* list = View().DataList();
    // Edits a row as a user does, through the in-place editor, which Qt creates as a child of the
    // list's viewport. The ASSERT inside leaves only this lambda, not the test.
    auto edit_row = [&](int row, const QString& text) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->editItem(item);
        const auto editors = list->viewport()->findChildren<QLineEdit*>();
        ASSERT_EQ(editors.size(), 1);
        editors[0]->setText(text);
        QTest::keyClick(editors[0], Qt::Key_Return);
        QApplication::processEvents();  // the delegate commits on a queued call
        // The closed editor is destroyed by a deferred delete, which processEvents leaves pending
        // here. Without this flush the next call would find two line edits and fail the check for
        // exactly one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    edit_row(0, "P B 1.60000 20.000 0 0 105");
    edit_row(1, "");  // an empty text is ignored
    EXPECT_EQ(DataRows()[0], "P B 1.60000 20.000 0 0 105");
    EXPECT_EQ(DataRows()[1], "Q F 1.20000 20.000 0 0 105");
    Click(CLunmarkView::IDC_GENERATE);
    EXPECT_THAT(opened_, ElementsAre(1));
    // The edited 1.60000 arrives as "16 000", so the readings come from the list; the document's
    // line, checked next, still has 1.50000.
    EXPECT_THAT(source_.Rows("SELECT sBack_I FROM Observation_tbl"), ElementsAre("16 000"));
    EXPECT_EQ(document_.Lines()[1].data[0], "P B 1.50000 20.000 0 0 105");
}

// What the tables receive: the header from the form, one result record, one record per
// station; generating twice keeps one header and one result.
TEST_F(FormTest, GenerateWritesTheTablesAndOpensTheReportOfTheOrder) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    // The single quote would end an SQL literal if the text were pasted into the statement; the
    // row read back must have each character unchanged.
    QTest::keyClicks(Edit(CLunmarkView::kWeather), "O'Hara; \"fine\"");
    QTest::keyClicks(Edit(CLunmarkView::kStartHour), "8");
    QTest::keyClicks(Edit(CLunmarkView::kSun), "south");
    Click(CLunmarkView::IDC_GENERATE);
    // The second run must replace the header, result and stations of the first, though the opener
    // is called both times.
    Click(CLunmarkView::IDC_GENERATE);
    EXPECT_THAT(BoxIds(), IsEmpty());
    EXPECT_THAT(opened_, ElementsAre(0, 0));
    const QDate today = QDate::currentDate();
    EXPECT_THAT(source_.Rows("SELECT sStationStGo, sStationEnGo, sHourSt, sWeather, sSun, sYear "
                             "FROM Info_tbl"),
                ElementsAre("A|C|8|O'Hara; \"fine\"|south|" + std::to_string(today.year())));
    // Each station adds 0.06 km, so two give 0.12. The station heights 0.13453 and 0.46916 below
    // add up to 0.60369; the result keeps one more digit, 0.603695. The run-back fields were left
    // empty, and the back figures equal the go figures.
    EXPECT_THAT(source_.Rows("SELECT sStationSt, sStationEn, dDis_Go, dDis_Back, HeightAvg_Go, "
                             "HeightAvg_Back, HeightAvg FROM Result_tbl"),
                ElementsAre("A|C|0.12|0.12|0.603695|0.603695|0.603695"));
    EXPECT_THAT(source_.Rows("SELECT sStation, sBack_I, sH FROM Observation_tbl ORDER BY 1"),
                ElementsAre("1|1234 56|0134 53", "2|1456 78|0469 16"));
}

TEST_F(FormTest, GenerateRefusesWhatCannotBeReported) {
    // No file, then no line clicked.
    Click(CLunmarkView::IDC_GENERATE);
    // Opening fills the line list but picks no line, so the second attempt passes the first
    // refusal and stops at the next, for want of readings.
    Open(Fixture("four_lines.mdt"));
    Click(CLunmarkView::IDC_GENERATE);
    EXPECT_THAT(BoxIds(), ElementsAre(lunmark::IDS_NO_LINE_DATA, lunmark::IDS_NO_MEASUREMENTS));

    // A header text over the bound length: the box names the field, also where a label
    // stands twice on the form.
    ClickLine(0);
    struct Case {
        CLunmarkView::HeaderField field;
        const char* name;
    };
    for (const Case c : {Case{CLunmarkView::kRoad, "\"road soil condition\""},
                         Case{CLunmarkView::kRunBackTo, "\"run back from ... to\""},
                         Case{CLunmarkView::kEndMinute, "\"end min\""}}) {
        SCOPED_TRACE(c.name);
        boxes_.Clear();
        Edit(c.field)->setText(QString(256, 'x'));
        Click(CLunmarkView::IDC_GENERATE);
        ASSERT_THAT(BoxIds(), ElementsAre(lunmark::IDS_TEXT_TOO_LONG));
        EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr(c.name));
        // Emptied again so that the next case has just one field that is too long, and the box can
        // only name that one.
        Edit(c.field)->clear();
    }
    EXPECT_THAT(opened_, IsEmpty());
    // Still empty after all five refusals: the checks come before anything is written.
    EXPECT_THAT(source_.Rows("SELECT * FROM Info_tbl"), IsEmpty());
}

// A line of no known order: "template doesn't exist", and no report; the tables keep the
// previous report.
TEST_F(FormTest, AnUnknownOrderStopsAfterTheTemplateMessage) {
    Open(Fixture("four_lines.mdt"));
    // In a fresh form the order stays at -1; after a line of a known order the same click would
    // leave that earlier order standing.
    ClickLine(2);
    ASSERT_EQ(View().Order(), -1);
    Click(CLunmarkView::IDC_GENERATE);
    // The first box comes from clicking the line, the second from generating.
    EXPECT_THAT(BoxIds(), ElementsAre(lunmark::IDS_NOT_SUPPORTED, lunmark::IDS_TEMPLATE_MISSING));
    EXPECT_THAT(opened_, IsEmpty());
    EXPECT_THAT(source_.Rows("SELECT * FROM Info_tbl"), IsEmpty());
}

// A database failure: one box with the driver's text between "Active" 0 and 1, no report,
// the tables and the form as they were.
TEST_F(FormTest, ADatabaseFailureShowsOneBoxAndKeepsEverything) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_THAT(opened_, ElementsAre(0));
    // The first run has filled the tables; with one of them gone, the second run must fail.
    ASSERT_TRUE(source_.Exec("DROP TABLE Observation_tbl"));
    // A marker: had the failed run left its header behind, Info_tbl would read "Z9" and not "A".
    Edit(CLunmarkView::kRunOutFrom)->setText("Z9");
    std::vector<uint32_t> active_during;
    boxes_.WhileShown(
        [&](const platform::MessageBoxRequest&) { active_during.push_back(GetActiveFlag()); });
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr("no such table: Observation_tbl"));
    EXPECT_THAT(active_during, ElementsAre(0u));
    EXPECT_EQ(GetActiveFlag(), 1u);
    EXPECT_THAT(opened_, ElementsAre(0));
    EXPECT_THAT(source_.Rows("SELECT sStationStGo FROM Info_tbl"), ElementsAre("A"));
    EXPECT_EQ(Edit(CLunmarkView::kRunOutFrom)->text(), "Z9");
    EXPECT_EQ(View().DataList()->topLevelItemCount(), 8);

    // A data source that is not there at all: one box, not one per station.
    boxes_.Clear();
    // The list still holds two stations, so a failure reported per station would show two boxes.
    View().SetConnect("DSN=NoSuchSource");
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_THAT(boxes_.Shown()[0].text, HasSubstr("Data source name not found"));
}

TEST_F(FormTest, AFileThatCannotBeOpenedKeepsTheLines) {
    Open(Fixture("four_lines.mdt"));
    Open("/nonexistent/level.mdt");
    EXPECT_THAT(BoxIds(), ElementsAre(lunmark::IDS_CANNOT_OPEN_FILE));
    EXPECT_EQ(View().LineList()->topLevelItemCount(), 4);
    EXPECT_EQ(document_.Lines().size(), 4u);
    // The path is taken over even when the open fails, so it can differ from the file the kept
    // lines came from.
    EXPECT_EQ(document_.LevelFilePath(), "/nonexistent/level.mdt");  // the chosen path is shown
}

// No menu: the standard document commands and About are there by their keys.
TEST_F(FormTest, TheFrameHasNoMenuAndItsCommandsHaveTheirKeys) {
    EXPECT_EQ(frame_->menuWidget(), nullptr);
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // bare braces after it convert to that type. The keys repeat the frame's command table and
    // must change together with it.
    for (const auto& [id, key] : {std::pair{lunmark::ID_FILE_NEW, "Ctrl+N"},
                                  {lunmark::ID_FILE_OPEN, "Ctrl+O"},
                                  {lunmark::ID_APP_ABOUT, "F1"}}) {
        QAction* action = frame_->Command(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(key))) << id;
    }
}

}  // namespace
