// The program's start-up in the test process as a German user starts it: a reading typed into
// a data row is computed from, stored and shown with its point.
#include <gmock/gmock.h>

#include <QPushButton>
#include <clocale>

#include "hosting/launch_argument.h"
#include "level_report/app/lunmark_app.h"
#include "level_report/app/tests/form_fixture.h"
#include "level_report/core/level_line.h"
#include "platform/c_locale.h"
#include "platform/testing/main_args.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/user_locale.h"
#include "platform/ui/file_dialog.h"

namespace {

using ::testing::ElementsAre;

// Members are built in declaration order and destroyed in reverse, so the Qt application exists
// before the data source, message boxes and file dialogs and outlives them.
class LunmarkStart : public ::testing::Test {
protected:
    QApplication& qt_ = platform::testing::QtApp("lunmark_app_tests");  // the first member
    lunmark::testing::TestDataSource source_;
    platform::ScriptedMessageBoxes boxes_;
    platform::ui::ScriptedFileDialogs dialogs_;
};

TEST_F(LunmarkStart, UnderAGermanLocaleATypedReadingKeepsItsPoint) {
    // The second level line with its first reading typed anew, computed in the "C" locale.
    const std::string typed = "P B 1.60000 20.000 0 0 105";
    // The expected values are worked out before the locale changes, so they cannot share a mistake
    // that a decimal comma would bring into the program's own run.
    std::string message;
    const auto expected =
        lunmark::ComputeLevelLine({typed, "Q F 1.20000 20.000 0 0 105",
                                   "Q F 1.20010 20.000 0 0 105", "P B 1.50020 20.000 0 0 105"},
                                  lunmark::kOrderThird, &message);
    ASSERT_TRUE(expected) << message;

    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    // A machine without the German locale fails here; otherwise the test could pass without ever
    // meeting a decimal comma.
    ASSERT_TRUE(german.Installed()) << german.Missing();
    platform::testing::MainArgs args({"Lunmark", std::string(kLaunchArgument)});
    CLunmarkApp app;
    ASSERT_TRUE(app.InitInstance(args.argc, args.argv.data()));
    // German writes a decimal comma, so a point here shows that start-up left the process with "C"
    // number rules.
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    CLunmarkView& view = *app.MainFrame()->View();
    std::vector<int> opened;
    // Records the selectors in place of opening a report, so the click on generate below can be
    // checked by value.
    view.SetReportOpener([&](QWidget*, int selector) { opened.push_back(selector); });

    // The answer has to be queued before the click, which is what asks for the file.
    dialogs_.Answer(Fixture("four_lines.mdt"));
    QTest::mouseClick(platform::ui::Control<QPushButton>(&view, CLunmarkView::IDC_OPEN_DATA),
                      Qt::LeftButton);
    QTreeWidget* lines = view.LineList();
    ASSERT_EQ(lines->topLevelItemCount(), 4);
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                      lines->visualItemRect(lines->topLevelItem(1)).center());

    // The user opens the first data row's editor and types the row anew.
    QTreeWidget* rows = view.DataList();
    ASSERT_EQ(rows->topLevelItemCount(), 4);
    const QPoint first = rows->visualItemRect(rows->topLevelItem(0)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, first);
    // Qt's item views make an open cell editor a child of the viewport, which is why it can be
    // found there.
    auto* editor = rows->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromStdString(typed));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's stock item delegate commits on Return through a queued call, so the row holds its new
    // text only after the events have run.
    QApplication::processEvents();
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), typed);

    QTest::mouseClick(platform::ui::Control<QPushButton>(&view, CLunmarkView::IDC_GENERATE),
                      Qt::LeftButton);
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_THAT(opened, ElementsAre(1));
    // 1.60000 becomes 160000 hundredths of a millimetre, then 16000 tenths, shown as "16 000". Cut
    // off at the point it would have been "10 000".
    EXPECT_THAT(source_.Rows("SELECT sBack_I FROM Observation_tbl"), ElementsAre("16 000"));
    // By hand: the station's mean height is 3500.5 tenths of a millimetre and its two mean
    // distances are 20 m each, so the row reads 0.350050|0.040.
    EXPECT_THAT(
        source_.Rows("SELECT printf('%.6f', HeightAvg), printf('%.3f', dDis_Go) FROM Result_tbl"),
        ElementsAre(
            platform::CFormat("%.6f|%.3f", expected->total_height_m, expected->total_distance_km)));
}

}  // namespace
