/*
 * Tests reading, PDF export and the viewer against a real ODBC data source. The fixture creates a
 * table of three rows for each test, and its Items() builds a report on that table from a small
 * inline template, whose band text a test can replace to provoke an error. Dialogs and message
 * boxes are answered by scripted objects, and the PDF files are checked by running pdftotext on
 * them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "hosting/active_flags.h"
#include "level_report/db/tests/odbc_fixture.h"
#include "outside/report_engine/report.h"
#include "outside/report_engine/report_viewer.h"
#include "outside/report_engine/table_source.h"
#include "platform/message_box.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_dialog.h"

namespace report_engine {
namespace {

QApplication& App() {
    return platform::testing::QtApp("report_engine_tests");
}

// User and password are empty, so the connection string is just "DSN=LVQ".
const LogOnInfo kLvq{"LVQ", "LVQ", "", ""};

// A table of the test's own in the data source "LVQ", read through the real driver.
class Engine : public ::testing::Test {
protected:
    // The application comes first because the viewer tests create widgets, which need one. Record
    // 3 has a NULL note and record 2 a note of 3000 characters, for the checks on empty and on
    // long values.
    void SetUp() override {
        App();
        ASSERT_TRUE(
            source_.Exec("CREATE TABLE Items (Record_ID INTEGER PRIMARY KEY, Name TEXT, Note TEXT);"
                         "INSERT INTO Items (Record_ID, Name, Note) VALUES (3, 'third', NULL);"
                         "INSERT INTO Items (Record_ID, Name, Note) VALUES (1, 'first', 'x');"
                         "INSERT INTO Items (Record_ID, Name, Note) VALUES (2, 'second', '" +
                         std::string(3000, 'n') + "');"));
    }

    // `band_text` is pasted between the quotes of the template, so a quote in it would have to be
    // escaped with a backslash. The field sTitle is declared but left unset for the test to fill.
    std::unique_ptr<Report> Items(const std::string& band_text = "{Name} {Note}") {
        TemplateError error;
        auto t = ReadReportTemplate(
            "TERVIK-REPORT 1\nfield sTitle\nsection header 10\n"
            "text 0 0 100 10 \"{sTitle}\"\nend\nband Items 6 order Record_ID\n"
            "text 0 0 180 6 \"" +
                band_text + "\"\nend\n",
            &error);
        EXPECT_TRUE(t) << error.message;
        auto report = std::make_unique<Report>(std::move(*t));
        report->LogOnTable(1, kLvq);
        return report;
    }

    lunmark::testing::TestDataSource source_;
    platform::testing::ScopedTempDir dir_{"report-engine"};
};

TEST_F(Engine, ReadsTheBandsRowsWholeAndInOrder) {
    // Ordered by Record_ID the rows are first, second, third, so row 1 holds the long note and row
    // 2 the NULL.
    const TableRows rows = ReadTableRows(kLvq, "Items", "Record_ID");
    ASSERT_EQ(rows.columns, (std::vector<std::string>{"Record_ID", "Name", "Note"}));
    EXPECT_EQ(rows.ColumnIndex("NAME"), 1);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0][1], "first");
    EXPECT_EQ(rows.rows[1][2], std::string(3000, 'n'));  // longer than one read of the driver
    EXPECT_EQ(rows.rows[2][2], "");                      // NULL
}

TEST_F(Engine, RefusesNamesThatWouldChangeItsSqlOrConnection) {
    // The checks throw before any connection is made. A table name with a second statement, an
    // order with a direction, and a server or password with a ";" are each refused, and the count
    // below shows the three rows still there.
    EXPECT_THROW(ReadTableRows(kLvq, "Items; DROP TABLE Items"), ReportError);
    EXPECT_THROW(ReadTableRows(kLvq, "Items", "Name DESC"), ReportError);
    EXPECT_THROW(ReadTableRows({"LVQ;Driver=other", "", "", ""}, "Items"), ReportError);
    EXPECT_THROW(ReadTableRows({"LVQ", "", "me", "a;b"}, "Items"), ReportError);
    EXPECT_EQ(source_.Rows("SELECT COUNT(*) FROM Items"), std::vector<std::string>{"3"});
    try {
        // The name is well formed, so this one gets as far as the driver, whose own text must
        // reach the error.
        ReadTableRows(kLvq, "NoSuchTable");
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
}

TEST_F(Engine, UnknownFieldsTablesAndColumnsAreErrors) {
    auto report = Items();
    EXPECT_THROW(report->SetFieldValue("sNoSuchField", "x"), ReportError);
    EXPECT_THROW(report->LogOnTable(2, kLvq), ReportError);
    report->SetFieldValue("sTitle", "T");
    EXPECT_EQ(report->FieldValue("sTitle"), "T");
    // The template itself is accepted, since the columns are not known until the table is read;
    // the error comes from ReadRows.
    EXPECT_THROW(Items("{NoSuchColumn}")->ReadRows(), ReportError);
    TemplateError error;
    Report never_logged_on(*ReadReportTemplate("TERVIK-REPORT 1\nband Items 5\nend\n", &error));
    EXPECT_THROW(never_logged_on.ReadRows(), ReportError);
}

TEST_F(Engine, AFailedExportLeavesThePreviousFile) {
    // A file already stands at the path, so the test can see that a failed export does not touch
    // it. The later export to the same path then replaces it.
    const std::string pdf = dir_.Write("out.pdf", "previous");
    auto broken = Items("{NoSuchColumn}");
    EXPECT_THROW(broken->ExportPdf(pdf), ReportError);
    std::ifstream in(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous");

    auto report = Items();
    report->SetFieldValue("sTitle", "Items list");
    EXPECT_EQ(report->ExportPdf(pdf), 1);
    // The "-" sends the text to standard output. The positions of the three names in it show the
    // order of the rows.
    const auto text = platform::testing::RunProgram({"pdftotext", pdf, "-"});
    EXPECT_NE(text.output.find("Items list"), std::string::npos) << text.output;
    EXPECT_LT(text.output.find("first"), text.output.find("second"));
    EXPECT_LT(text.output.find("second"), text.output.find("third"));
}

TEST_F(Engine, TheViewerShowsPagesOrRaisesAndShowsNothing) {
    CReportViewer viewer;
    auto report = Items();
    viewer.SetReportSource(report.get());
    viewer.ViewReport();
    EXPECT_EQ(viewer.PageCount(), 1);

    // With the table gone the second ViewReport fails while reading the rows, and the viewer must
    // drop both its source and the page count of the first call.
    ASSERT_TRUE(source_.Exec("DROP TABLE Items"));
    EXPECT_THROW(viewer.ViewReport(), ReportError);
    EXPECT_EQ(viewer.ReportSource(), nullptr);
    EXPECT_EQ(viewer.PageCount(), 0);
    EXPECT_THROW(CReportViewer().ViewReport(), ReportError);
}

// With the zoom buttons switched off (251), the viewer still prints through the print dialog
// and saves a PDF through the save dialog, "Active" 0 while each is up.
TEST_F(Engine, TheViewerPrintsAndSavesAsPdfWithItsToolBarSwitchedOff) {
    CReportViewer viewer;
    auto report = Items();
    report->SetFieldValue("sTitle", "Items list");
    viewer.SetReportSource(report.get());
    viewer.SetDisplayToolbar(false);
    viewer.SetDisplayStatusBar(false);
    viewer.ViewReport();
    viewer.show();
    QAction* print = viewer.findChild<QAction*>(QStringLiteral("print"));
    QAction* save = viewer.findChild<QAction*>(QStringLiteral("save_pdf"));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(save, nullptr);
    auto* bar = viewer.findChild<QToolBar*>(QStringLiteral("toolbar"));
    ASSERT_NE(bar, nullptr);
    // isVisible() is true only if the parents are shown too, which is why the viewer is shown
    // before these checks.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(viewer.findChild<QToolBar*>(QStringLiteral("zoom"))->isVisible());

    // Starting from 1, the 0 seen during the dialog and the 1 after it prove that the flag is
    // lowered and put back.
    SetLauncherActiveFlag(1);
    // Collects boxes for the whole test, so the count of 1 at the end also shows that the earlier
    // steps raised none.
    platform::ScriptedMessageBoxes boxes;
    platform::ui::ScriptedPrintDialogs printers;
    // Stays empty if the dialog never appears, and an empty optional does not equal 0.
    std::optional<uint32_t> active;
    printers.WhileShown([&] { active = GetActiveFlag(); });
    const std::string printed = dir_.File("printed.pdf");
    printers.AnswerPdf(printed);
    print->trigger();
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(GetActiveFlag(), 1u);
    const auto text = platform::testing::RunProgram({"pdftotext", printed, "-"});
    EXPECT_NE(text.output.find("Items list"), std::string::npos) << text.output;
    printers.AnswerCancel();
    print->trigger();
    // The cancelled dialog counts as shown too.
    EXPECT_EQ(printers.Shown().size(), 2u);

    platform::ui::ScriptedFileDialogs files;
    const std::string saved = dir_.File("saved.pdf");
    files.Answer(saved);
    save->trigger();
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_FALSE(files.Shown()[0].open);
    EXPECT_NE(platform::testing::RunProgram({"pdftotext", saved, "-"}).output.find("third"),
              std::string::npos);
    // A file that cannot be written is named in a box; nothing is left behind.
    files.Answer(dir_.File("missing/folder/x.pdf"));
    // The folders in the path do not exist, so the export throws and SaveReportAsPdf turns the
    // error into the box. The last check shows that the folders were not created on the way.
    save->trigger();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
}

}  // namespace
}  // namespace report_engine
