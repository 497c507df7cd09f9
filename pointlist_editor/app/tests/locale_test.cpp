// Started as a German user starts it (a decimal comma in the user's locale): coordinates typed
// into the grid are stored and shown with a point, and the ASCII export writes them so.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <clocale>
#include <string>

#include "platform/files.h"
#include "platform/testing/user_locale.h"
#include "pointlist_editor/app/dialogs/exp_ascii_sheet.h"
#include "pointlist_editor/app/dialogs/save_as_dialog.h"
#include "pointlist_editor/app/tests/app_fixture.h"

namespace {

using platform::testing::OnModal;

TEST(OstrinLocale, UnderAGermanLocaleTypedCoordinatesKeepTheirPoint) {
    // Before the application is made, as for a program the user starts.
    const platform::testing::ScopedUserLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Installed()) << german.Missing();
    ostrin_test::Editor t;
    ASSERT_TRUE(t.Start());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8");

    COstrinDoc* doc = t.NewDocument();
    COstrinView* view = t.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    grid::CGridCtrl& g = view->Grid();
    const auto type = [&](int col, const char* text) {
        g.SetFocusCell(1, col);
        g.setFocus();
        QTest::keyClicks(&g, QString::fromLatin1(text));
        ASSERT_TRUE(g.Editor());
        QTest::keyClick(g.Editor(), Qt::Key_Return);
    };
    ASSERT_NO_FATAL_FAILURE(type(1, "P1"));
    ASSERT_NO_FATAL_FAILURE(type(2, "2.5"));
    ASSERT_NO_FATAL_FAILURE(type(3, "1234.75"));
    const ostrin::SpreadColumns& row = doc->DataManager().rows.at(0);
    EXPECT_DOUBLE_EQ(row.north, 2.5);
    EXPECT_DOUBLE_EQ(row.east, 1234.75);
    EXPECT_EQ(g.GetItemText(1, 2), "2.500");
    EXPECT_EQ(g.GetItemText(1, 3), "1234.750");
    EXPECT_EQ(t.app->MainFrame()->Pane(ostrin::ID_INDICATOR_RESOLUTION)->text(), "0.001");

    // Save As the ASCII export with its settings as they come.
    const std::string file = t.dir.File("german.txt");
    OnModal<CSaveAsDialog>([&](CSaveAsDialog& dialog) {
        dialog.NameField()->setText(QString::fromStdString(file));
        dialog.selectNameFilter(dialog.nameFilters().at(2));
        dialog.OnTypeChange();
        dialog.accept();
    });
    OnModal<CExpASCIIPropSheet>(
        [](CExpASCIIPropSheet& sheet) { sheet.Button(platform::ui::PropertySheet::kOk)->click(); });
    t.app->MainFrame()->Command(ostrin::ID_FILE_SAVE_AS)->trigger();
    const std::string written = platform::ReadFile(file).value_or("<missing>");
    EXPECT_NE(written.find("P1\t2.500\t1234.750\t"), std::string::npos) << written;
}

}  // namespace
