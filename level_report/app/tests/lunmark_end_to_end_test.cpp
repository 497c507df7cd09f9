// The whole way as a user takes it, against the real driver: open a level file, click a line,
// fill the header, generate; the tables read back with sqlite3 and isql, the report's PDF with
// pdftotext.
#include <gmock/gmock.h>

#include <QPushButton>

#include "level_report/app/lunmark_app.h"
#include "level_report/app/tests/form_fixture.h"
#include "level_report/report/report_export_dlg.h"
#include "outside/report_engine/report.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/testing/fixture.h"
#include "platform/testing/qt_modal.h"
#include "platform/testing/run_program.h"
#include "platform/ui/snapshot.h"
#include "tools/instrument_sim/serial/level_instrument.h"

namespace {

using platform::testing::RunProgram;
using ::testing::HasSubstr;
using ::testing::Not;

class EndToEnd : public FormTest {
protected:
    EndToEnd() {
        View().SetReportOpener([this](QWidget* parent, int selector) {
            ++reports_;
            // While dialog 130 is up: its report to a PDF, a picture, then "Exit".
            const QPointer<QTimer> watch = platform::testing::OnModal<CReportExportDlg>(
                [this](CReportExportDlg& dialog) { HandleReportDialog(dialog); });
            CLunmarkApp::OpenReport(parent, selector,
                                    platform::testing::SourcePath("level_report/report/templates"));
            delete watch.data();  // a dialog that did not come leaves no watch behind
        });
    }

    void HandleReportDialog(CReportExportDlg& dialog) {
        maximised_ = dialog.isMaximized();
        if (dialog.report()) {
            pdf_ = platform::JoinPath(dir_.path(), "report" + std::to_string(reports_) + ".pdf");
            dialog.report()->ExportPdf(pdf_);
        }
        platform::ui::SaveSnapshot(&dialog, "lunmark_report_dialog");
        auto* exit = platform::ui::Control<QPushButton>(&dialog, 1);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->text(), "Exit");
        QTest::mouseClick(exit, Qt::LeftButton);
    }

    std::string PdfText() const {
        const auto result = RunProgram({"pdftotext", "-layout", pdf_, "-"});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        return result.output;
    }
    std::string Sqlite(const char* sql) const {
        return RunProgram({"sqlite3", source_.database(), sql}).output;
    }
    // isql reads its statements from its input; the SQL is a constant of the test.
    static std::string Isql(const char* sql) {
        return RunProgram({"/bin/sh", "-c", std::string("echo '") + sql + "' | isql -b -d'|' LVQ"})
            .output;
    }

    platform::testing::ScopedTempDir dir_{"lunmark-e2e"};
    int reports_ = 0;
    bool maximised_ = false;
    std::string pdf_;
};

TEST_F(EndToEnd, OpenClickFillGenerate) {
    Open(Fixture("four_lines.mdt"));
    ClickLine(0);
    QTest::keyClicks(Edit(CLunmarkView::kRunBackFrom), "C");
    QTest::keyClicks(Edit(CLunmarkView::kRunBackTo), "A");
    QTest::keyClicks(Edit(CLunmarkView::kStartHour), "8");
    QTest::keyClicks(Edit(CLunmarkView::kStartMinute), "15");
    QTest::keyClicks(Edit(CLunmarkView::kWeather), "sunny");
    QTest::keyClicks(Edit(CLunmarkView::kTemperature), "21");
    QTest::keyClicks(Edit(CLunmarkView::kWind), "calm");
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_EQ(reports_, 1);
    EXPECT_TRUE(maximised_);
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;

    EXPECT_EQ(Sqlite("SELECT sStationStGo, sStationEnGo, sStationStBack, sStationEnBack, sHourSt, "
                     "sMinSt, sWeather, sTemperature, sWind FROM Info_tbl"),
              "A|C|C|A|8|15|sunny|21|calm\n");
    EXPECT_EQ(
        Sqlite("SELECT sStationSt, sStationEn, dDis_Go, dDis_Back, HeightAvg FROM Result_tbl"),
        "A|C|0.12|0.12|0.603695\n");
    EXPECT_EQ(Sqlite("SELECT sStation, sDis_Back, sDis_Fore, sBack_I, sFore_I, sH "
                     "FROM Observation_tbl ORDER BY Record_ID"),
              "1|300|300|1234 56|1100 00|0134 53\n2|300|300|1456 78|987 65|0469 16\n");
    const std::string isql = Isql("SELECT sStation, sFore_Back FROM Observation_tbl");
    EXPECT_THAT(isql, HasSubstr("1|+6"));
    EXPECT_THAT(isql, HasSubstr("2|-7"));

    const std::string text = PdfText();
    EXPECT_THAT(text, HasSubstr("0.12 km"));
    EXPECT_THAT(text, HasSubstr("height difference 0.60369 m"));
    EXPECT_THAT(text, HasSubstr("sunny"));
    EXPECT_THAT(text, HasSubstr("1234 56"));
    const std::string png = platform::JoinPath(platform::ui::SnapshotFolder().toStdString(),
                                               "lunmark_end_to_end_report");
    RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf_, png});

    // The second station's readings deleted, generated again: one header, one result, and only
    // the remaining station.
    QTreeWidget* list = View().DataList();
    for (int row = 4; row < 8; ++row) list->topLevelItem(row)->setSelected(true);
    boxes_.Answer(platform::IDYES);
    Click(CLunmarkView::IDC_DELETE_LINES);
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_EQ(reports_, 2);
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Info_tbl"), "1\n");
    EXPECT_EQ(Sqlite("SELECT COUNT(*), dDis_Go FROM Result_tbl"), "1|0.06\n");
    EXPECT_EQ(Sqlite("SELECT sStation FROM Observation_tbl"), "1\n");
    EXPECT_THAT(PdfText(), HasSubstr("0.06 km"));
    EXPECT_THAT(PdfText(), Not(HasSubstr("1456 78")));
}

}  // namespace

namespace {

// The third and fourth orders share their template, without the weather fields.
TEST_F(EndToEnd, ThirdAndFourthOrdersReportThroughTheirTemplate) {
    Open(Fixture("four_lines.mdt"));
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        ClickLine(row);
        Click(CLunmarkView::IDC_GENERATE);
        for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
        const std::string text = PdfText();
        EXPECT_THAT(text, HasSubstr(row == 1 ? "0.04 km" : "0.03 km"));
        EXPECT_THAT(text, HasSubstr(row == 1 ? "P" : "M"));
    }
    EXPECT_EQ(reports_, 2);
    EXPECT_EQ(Sqlite("SELECT sStationSt, sStationEn FROM Result_tbl"), "M|N\n");
}

}  // namespace

namespace {

// The level line the simulated LVQ keeps on its memory card, as Travan fetches it byte for byte
// (the LVQ road), opened here and reported.
TEST_F(EndToEnd, ALevelLineFromTheLvqsCardIsReported) {
    instrument_sim::LevelInstrument level(platform::JoinPath(dir_.path(), "lvq"));
    level.SeedSample();
    const std::string line = (level.Card().Root('A') / "JOBS" / "LINE1.MDT").string();
    const std::string copy = platform::JoinPath(dir_.path(), "LINE1.MDT");
    ASSERT_TRUE(platform::WriteFileAtomically(copy, platform::ReadFile(line).value_or("")));
    Open(copy);
    ClickLine(0);
    Click(CLunmarkView::IDC_GENERATE);
    ASSERT_EQ(reports_, 1);
    for (const auto& box : boxes_.Shown()) ADD_FAILURE() << "box: " << box.text;
    EXPECT_EQ(
        Sqlite("SELECT sStationSt, sStationEn, dDis_Go, dDis_Back, HeightAvg FROM Result_tbl"),
        "A|C|0.12|0.12|0.603695\n");
    const std::string text = PdfText();
    EXPECT_THAT(text, HasSubstr("0.12 km"));
    EXPECT_THAT(text, HasSubstr("1234 56"));
}

}  // namespace
