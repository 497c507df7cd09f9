/*
 * Runs the report dialog against a test data source and the shipped templates, and checks what
 * comes out: field values, the text of an exported PDF, and the message boxes shown on the way.
 * The fixture writes a sample survey before each test, and its Init starts a dialog while noting
 * the "Active" flag under every box. The tests need SUITE_BIN_DIR in the environment and the
 * programs pdftotext and pdftoppm.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <cstdlib>
#include <fstream>

#include "hosting/active_flags.h"
#include "level_report/app/lunmark_strings.h"
#include "level_report/db/data_source.h"
#include "level_report/db/level_tables.h"
#include "level_report/db/tests/odbc_fixture.h"
#include "level_report/report/report_export_dlg.h"
#include "outside/report_engine/report.h"
#include "outside/report_engine/report_viewer.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/snapshot.h"

namespace lunmark {
namespace {

QApplication& App() {
    return platform::testing::QtApp("lunmark_report_tests");
}

using platform::testing::RunProgram;
using platform::testing::ScopedTempDir;

// The templates as they ship: the files install-data lays out beside the program.
std::string ShippedTemplates() {
    // SUITE_BIN_DIR must be set, since getenv gives a null pointer for a variable that is not
    // there.
    return platform::JoinPath(std::getenv("SUITE_BIN_DIR"), "defaults");
}

// Only the station name and sSigma_d depend on n: station 1 gets "-0.1", station 10 "-1.0" and
// station 100 "-10.0". The page-order test finds stations in the PDF by that value.
StationValues Station(int n) {
    StationValues s;
    s.sStation = std::to_string(n);
    s.sDis_Back = "12";
    s.sDis_Fore = "13";
    s.sDistance_Error = "-0.1";
    s.sSigma_d = platform::CFormat("%.1f", -0.1 * n);
    s.sBack_I = "12 345";
    s.sFore_I = "11 111";
    s.sBack_II = "12 346";
    s.sFore_II = "11 110";
    s.sFore_Back_I = "-1";
    s.sFore_Back_II = "+1";
    s.sFore_Back = "-2";
    s.sFBI_Height = "01 234";
    s.sFBII_Height = "01 236";
    s.sH = "0 1235";
    return s;
}

LevelReport SampleReport(int stations) {
    LevelReport r;
    InfoRecord& i = r.info;
    i.sStationStGo = "BM1";
    i.sStationEnGo = "BM7";
    i.sStationStBack = "BM7";
    i.sStationEnBack = "BM1";
    i.sHourSt = "8";
    i.sMinSt = "15";
    i.sHourEn = "11";
    i.sMinEn = "40";
    i.sYear = "2026";
    i.sMonth = "12";
    i.sDay = "17";
    i.sWeather = "O'Hare \"fine\"; DROP TABLE Info_tbl";  // bound, never SQL
    i.sImaging = "clear";
    // The literal is in two pieces because a hex escape takes in every hex digit after it, and C
    // is one; written together, the escape would no longer be the single byte 0xB0.
    i.sTemperature =
        "4 \xb0"
        "C";  // Windows-1252 degree sign
    i.sCloud = "3/8";
    i.sWind = "calm";
    i.sRoad = "gravel";
    i.sSun = "behind";
    r.result.sStationSt = "BM1";
    r.result.sStationEn = "BM7";
    r.result.dDis_Go = r.result.dDis_Back = 1.2345;
    r.result.HeightAvg = r.result.HeightAvg_Go = r.result.HeightAvg_Back = -0.0123456;
    for (int n = 1; n <= stations; ++n) r.observations.push_back(Station(n));
    return r;
}

// The last argument "-" sends the text to standard output, where RunProgram picks it up, and
// -layout keeps the words of a printed line together. A failed run is recorded by EXPECT_EQ, and
// whatever was printed is still returned.
std::string PdfText(const std::string& pdf) {
    const auto result = RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.output;
}

// Writes page 1 of a PDF as a PNG beside the other pictures of the run.
void SnapshotFirstPage(const std::string& pdf, const std::string& name) {
    // With -singlefile pdftoppm adds only ".png" to the name it is given, with no page number, so
    // callers pass the name without an extension.
    const std::string out = platform::JoinPath(platform::ui::SnapshotFolder().toStdString(), name);
    platform::MakeDirs(platform::ui::SnapshotFolder().toStdString());
    const auto result =
        RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, out});
    EXPECT_EQ(result.exit_code, 0) << result.output;
}

// Holds what the tests share: the data source, the scripted boxes, the flag values seen and a
// folder for output. GoogleTest makes a new fixture for each test, so boxes and flags from one
// test do not reach the next.
class ReportExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is made, and the tests build
        // dialogs right away.
        App();
        // An empty string from WriteLevelReport means success; any other text makes the assertion
        // fail and the test body is then not run.
        ASSERT_EQ(WriteLevelReport(SampleReport(3)), "");
    }

    // Initialises a dialog; every box is recorded with the "Active" value it was shown under.
    bool Init(CReportExportDlg& dlg) {
        // The callback runs while a box is up, so it sees the flag inside the bracket. The check
        // after OnInitDialog sees it once the bracket has closed, and there it must be 1 again,
        // box or no box.
        boxes_.WhileShown([this](const platform::MessageBoxRequest&) {
            active_during_.push_back(GetActiveFlag());
        });
        const bool ok = dlg.OnInitDialog();
        EXPECT_EQ(GetActiveFlag(), 1);
        return ok;
    }

    std::vector<unsigned> BoxIds() const {
        std::vector<unsigned> ids;
        for (const auto& b : boxes_.Shown()) ids.push_back(b.string_id);
        return ids;
    }

    testing::TestDataSource source_;
    platform::ScriptedMessageBoxes boxes_;
    std::vector<int> active_during_;
    ScopedTempDir dir_{"lunmark-report"};
};

TEST_F(ReportExport, SecondOrderFillsEighteenHeaderFieldsAndThreeResultsAndPrintsThem) {
    CReportExportDlg dlg(kSelectorSecondOrder, nullptr, ShippedTemplates());
    ASSERT_TRUE(Init(dlg));
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_EQ(platform::BaseName(dlg.TemplatePath()), "Second.rpt");
    // The reference stays good only while the dialog keeps the report; here nothing calls OnOK
    // before the test ends.
    report_engine::Report& report = *dlg.report();
    EXPECT_EQ(report.FieldValue("sDis_Go"), "1.23 km");
    EXPECT_EQ(report.FieldValue("sDis_Back"), "1.23 km");
    EXPECT_EQ(report.FieldValue("sHeight"), "-0.01235");
    EXPECT_EQ(report.FieldValue("sWeather"), "O'Hare \"fine\"; DROP TABLE Info_tbl");
    // The sample holds the degree sign as one Windows-1252 byte; the field must come back as
    // UTF-8, where it is two bytes.
    EXPECT_EQ(report.FieldValue("sTemperature"), "4 \u00b0C");
    // The 18 are the six station, weather and imaging fields, three for road, wind and sun, seven
    // for date and time, and two for cloud and temperature.
    int header_fields = 0;
    for (const char* name :
         {"sStationStGo", "sStationEnGo", "sStationStBack", "sStationEnBack", "sWeather",
          "sImaging", "sRoad", "sWind", "sSun", "sYear", "sMonth", "sDay", "sHourSt", "sMinSt",
          "sHourEn", "sMinEn", "sCloud", "sTemperature"})
        header_fields += report.FieldValue(name).has_value();
    EXPECT_EQ(header_fields, 18);
    EXPECT_EQ(dlg.viewer()->PageCount(), 1);
    EXPECT_EQ(dlg.viewer()->ReportSource(), &report);

    const std::string pdf = dir_.File("second.pdf");
    // ExportPdf returns the number of pages it wrote; three stations fit on one.
    ASSERT_EQ(report.ExportPdf(pdf), 1);
    // Reading the PDF back checks that the values reach the printed page and not just the report's
    // fields. The date and time lines also show several fields joined, as year, month and day in
    // "2026-12-17".
    const std::string text = PdfText(pdf);
    for (const char* expected :
         {"Levelling record, second order", "run out from BM1 to BM7", "run back from BM7 to BM1",
          "date 2026-12-17", "time 8:15 to 11:40", "O'Hare \"fine\"; DROP TABLE Info_tbl",
          "temperature 4 \u00b0C", "cloud amount 3/8", "road soil condition gravel",
          "distance out 1.23 km", "distance back 1.23 km", "height difference -0.01235 m", "12 345",
          "0 1235", "page 1 of 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    SnapshotFirstPage(pdf, "lunmark_report_second");
}

TEST_F(ReportExport, ThirdAndFourthOrderTakeThirteenHeaderFieldsAndTwoResults) {
    CReportExportDlg dlg(kSelectorThirdFourth, nullptr, ShippedTemplates());
    ASSERT_TRUE(Init(dlg));
    EXPECT_EQ(platform::BaseName(dlg.TemplatePath()), "ThirdandFour.rpt");
    const report_engine::Report& report = *dlg.report();
    // Thirteen header fields are the six common ones plus seven for date and time; the two results
    // are sDis_Go and sHeight. BuildReport sets sDis_Back for the second order alone.
    EXPECT_EQ(report.Template().fields.size(), 13u + 2u);
    for (const char* absent : {"sRoad", "sWind", "sSun", "sCloud", "sTemperature", "sDis_Back"})
        EXPECT_FALSE(report.FieldValue(absent)) << absent;
    EXPECT_EQ(report.FieldValue("sDis_Go"), "1.23 km");
    EXPECT_EQ(report.FieldValue("sHeight"), "-0.01235");
    const std::string pdf = dir_.File("third.pdf");
    dlg.report()->ExportPdf(pdf);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("distance 1.23 km"), std::string::npos) << text;
    // "gravel" is the sample's road condition. It is in the header table, but this template has no
    // field for it, so it must not be printed.
    EXPECT_EQ(text.find("gravel"), std::string::npos);
    SnapshotFirstPage(pdf, "lunmark_report_third_four");
}

// Uses 100 stations so that the rows need more than one page, and compares the page count of the
// export with that of the viewer, which lay out the same report.
TEST_F(ReportExport, ALongLineFlowsOverPagesInStationOrder) {
    ASSERT_EQ(WriteLevelReport(SampleReport(100)), "");
    CReportExportDlg dlg(kSelectorThirdFourth, nullptr, ShippedTemplates());
    ASSERT_TRUE(Init(dlg));
    const std::string pdf = dir_.File("long.pdf");
    const int pages = dlg.report()->ExportPdf(pdf);
    EXPECT_EQ(pages, dlg.viewer()->PageCount());
    EXPECT_EQ(pages, 3);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("page 3 of 3"), std::string::npos);
    // Stations come in the order they were written, each once.
    size_t at = 0;
    // The picked stations lie where the number gains a digit. Ordering them as text would put 10
    // before 2, and the search for a later one would then fail.
    for (int n : {1, 2, 9, 10, 99, 100}) {
        const std::string sigma = platform::CFormat(" %.1f ", -0.1 * n);
        // Each search starts at the previous match, so a value printed only further up is not
        // found. The spaces around the number keep "-1.0" from matching inside a longer one.
        const size_t next = text.find(sigma, at);
        ASSERT_NE(next, std::string::npos) << n;
        at = next;
    }
}

TEST_F(ReportExport, ExitReleasesTheReportAndCloses) {
    CReportExportDlg dlg(kSelectorSecondOrder, nullptr, ShippedTemplates());
    int result = 0;
    // The callback has to be set before DoModal, which does not return until the dialog closes. It
    // runs while the dialog is open, and its click on the button is what ends the loop.
    platform::testing::OnModal<CReportExportDlg>([&](CReportExportDlg& shown) {
        EXPECT_EQ(&shown, &dlg);
        EXPECT_TRUE(dlg.windowState() & Qt::WindowMaximized);
        // The controls are found by object name, which the dialog's constructor sets to their ids:
        // "1030" for the viewer and "1" for the button.
        auto* viewer = dlg.findChild<QWidget*>(QStringLiteral("1030"));
        auto* exit = dlg.findChild<QPushButton*>(QStringLiteral("1"));
        ASSERT_TRUE(viewer && exit);
        EXPECT_EQ(exit->text(), "Exit");
        // The expected rectangles are worked out from the dialog's actual size, because the size
        // of a maximised window depends on the screen.
        EXPECT_EQ(viewer->geometry(), QRect(0, 30, dlg.width() - 100, dlg.height() - 100));
        EXPECT_EQ(exit->geometry(), QRect(dlg.width() - 90, dlg.height() - 90, 70, 20));
        EXPECT_EQ(dlg.windowTitle(), "generate report");
        platform::ui::SaveSnapshot(&dlg, QStringLiteral("lunmark_report_dialog"));
        exit->click();
    });
    result = dlg.DoModal();
    EXPECT_EQ(result, platform::IDOK);
    // The dialog object still exists here, so the null pointer comes from OnOK dropping the report
    // and not from destruction.
    EXPECT_EQ(dlg.report(), nullptr);
    EXPECT_TRUE(boxes_.Shown().empty());
}

// Every way a report can fail ends in one "report not generated", after the driver's text when
// the database failed; "Active" is 0 around each box and 1 afterwards; nothing escapes.
TEST_F(ReportExport, EveryFailureEndsInReportNotGenerated) {
    const std::string good = ShippedTemplates();
    // The folder "empty" stays without a template, which makes opening "Second.rpt" fail; the
    // other two each get a file of that name below.
    for (const char* folder : {"empty", "notours", "lacking"})
        ASSERT_TRUE(platform::MakeDirs(dir_.File(folder)));
    dir_.Write("notours/Second.rpt", "%PDF-1.4 something else");
    // A template of ours whose field set lacks a field the tool sets: the engine's unknown field.
    std::ifstream in(platform::JoinPath(good, "Second.rpt"));
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::string second((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Ten characters are cut, the space and the nine letters of "sDis_Back", at the first place
    // they occur.
    const std::string lacking_field =
        second.substr(0, second.find(" sDis_Back")) + second.substr(second.find(" sDis_Back") + 10);
    // Also takes out the stretch from "distance back" up to "text 190 4" and puts a quote and a
    // line end in its place. The shipped template must contain "text 190 4", since substr throws
    // when given a position past the end.
    dir_.Write("lacking/Second.rpt", lacking_field.substr(0, lacking_field.find("distance back")) +
                                         "\"\n" +
                                         lacking_field.substr(lacking_field.find("text 190 4")));
    struct Case {
        const char* what;
        int selector;
        std::string folder;
        std::string sql;  // run on the database file first
        // True when ReadFirstRecord is what fails: BuildReport then shows a box with the error
        // text, and the dialog's own box follows as the second.
        bool database_box;
    };
    // Selector -1 gives an empty template path, so BuildReport stops before opening anything. The
    // changed result table lacks dDis_Back, which is read for both orders although only the second
    // prints it. Observation_tbl is not read by ReadFirstRecord, so its two cases end in an
    // exception and show no database box.
    const std::vector<Case> cases = {
        {"no template", kSelectorSecondOrder, dir_.File("empty"), "", false},
        {"a template not ours", kSelectorSecondOrder, dir_.File("notours"), "", false},
        {"an unknown field", kSelectorSecondOrder, dir_.File("lacking"), "", false},
        {"an unset selector", -1, good, "", false},
        {"no header table", kSelectorSecondOrder, good, "DROP TABLE Info_tbl", true},
        {"an empty header table", kSelectorSecondOrder, good, "DELETE FROM Info_tbl", true},
        {"a result table that differs", kSelectorThirdFourth, good,
         "DROP TABLE Result_tbl; CREATE TABLE Result_tbl (Record_ID INTEGER, dDis_Go DOUBLE)",
         true},
        {"no observation table", kSelectorSecondOrder, good, "DROP TABLE Observation_tbl", false},
        {"an observation table without a band column", kSelectorSecondOrder, good,
         "ALTER TABLE Observation_tbl DROP COLUMN sH", false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to each failure message from this round of the loop.
        SCOPED_TRACE(c.what);
        // The tables afresh for each case (the driver manager keeps the process's one "LVQ").
        ASSERT_TRUE(
            source_.Exec("DROP TABLE IF EXISTS Info_tbl; DROP TABLE IF EXISTS Result_tbl;"
                         "DROP TABLE IF EXISTS Observation_tbl;"));
        ASSERT_EQ(CreateLevelTables(source_.database()), "");
        ASSERT_EQ(WriteLevelReport(SampleReport(2)), "");
        if (!c.sql.empty()) {
            ASSERT_TRUE(source_.Exec(c.sql));
        }
        // All cases share the fixture's recorders, so both are emptied or the counts below would
        // include earlier boxes.
        boxes_.Clear();
        active_during_.clear();
        CReportExportDlg dlg(c.selector, nullptr, c.folder);
        EXPECT_FALSE(Init(dlg));
        EXPECT_EQ(dlg.report(), nullptr);
        EXPECT_EQ(dlg.viewer()->ReportSource(), nullptr);
        const auto shown = boxes_.Shown();
        // An ASSERT because front() and back() below need at least one box; a failure here ends
        // the whole test, later cases included.
        ASSERT_EQ(shown.size(), c.database_box ? 2u : 1u);
        EXPECT_EQ(shown.back().string_id, IDS_REPORT_NOT_GENERATED);
        EXPECT_EQ(shown.back().text, "report not generated");
        if (c.database_box) {
            EXPECT_FALSE(shown.front().text.empty());
        }
        // Compares the whole list: as many entries as boxes, each of them 0.
        EXPECT_EQ(active_during_, std::vector<int>(shown.size(), 0));
    }
}

// The driver manager keeps what it read of odbc.ini for the process, so a data source that is
// not there is named by a name that never was.
TEST_F(ReportExport, AMissingDataSourceShowsTheDriverTextOnce) {
    // This test calls BuildReport without a dialog and so without Init, and has to set the
    // recording callback itself.
    boxes_.WhileShown(
        [this](const platform::MessageBoxRequest&) { active_during_.push_back(GetActiveFlag()); });
    // The template is opened and logged on first, and both must succeed for the call to get as far
    // as the unknown name in ReadFirstRecord. The "report not generated" box belongs to the
    // dialog, so one box is expected here, not two.
    EXPECT_EQ(BuildReport(ReportTemplatePath(ShippedTemplates(), kSelectorSecondOrder),
                          kSelectorSecondOrder, "DSN=NoSuchSource"),
              nullptr);
    const auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("Data source name not found"), std::string::npos) << shown[0].text;
    EXPECT_EQ(active_during_, std::vector<int>{0});
    EXPECT_EQ(GetActiveFlag(), 1);
}

}  // namespace
}  // namespace lunmark
