// The report of a line of 1,000 stations (about 25 pages) rendered to PDF through the real
// driver and the shipped template: the goal is under 3 s.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "level_report/db/level_tables.h"
#include "level_report/db/tests/odbc_fixture.h"
#include "level_report/report/report_export_dlg.h"
#include "outside/report_engine/report.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"

namespace {

// Station number and sSigma_d vary from row to row, the latter from "0.1" to "100.0" over 1,000
// stations; the other texts repeat. The heights of the result record stay 0.
lunmark::LevelReport LongLine(int stations) {
    lunmark::LevelReport r;
    r.info.sStationStGo = "BM1";
    r.info.sStationEnGo = "BM2";
    r.result.dDis_Go = r.result.dDis_Back = 25.4;
    for (int n = 1; n <= stations; ++n) {
        lunmark::StationValues s;
        s.sStation = std::to_string(n);
        s.sDis_Back = s.sDis_Fore = "125";
        s.sDistance_Error = "0.0";
        s.sSigma_d = platform::CFormat("%.1f", 0.1 * n);
        s.sBack_I = s.sBack_II = "14 235";
        s.sFore_I = s.sFore_II = "13 001";
        s.sFore_Back_I = s.sFore_Back_II = s.sFore_Back = "+0";
        s.sFBI_Height = s.sFBII_Height = "01 234";
        s.sH = "0 1234";
        r.observations.push_back(s);
    }
    return r;
}

void BM_ReportOfAThousandStationsToPdf(benchmark::State& state) {
    // Must live until the last iteration, as its destructor deletes the database the report is
    // read from.
    const lunmark::testing::TestDataSource source;
    const platform::testing::ScopedTempDir dir("lunmark-report-bench");
    // Filling the tables happens before the clock starts and is not part of the measured time.
    if (!lunmark::WriteLevelReport(LongLine(1000)).empty()) {
        state.SkipWithError("the data source cannot be written");
        return;
    }
    const char* bin = std::getenv("SUITE_BIN_DIR");
    const std::string folder = bin ? platform::JoinPath(bin, "defaults")
                                   : platform::JoinPath(platform::ProgramDir(), "../bin/defaults");
    const std::string path = lunmark::ReportTemplatePath(folder, lunmark::kSelectorSecondOrder);
    int pages = 0;
    // A clock of its own, because the goal is worked out here from the mean: 7.5 s over 3
    // iterations gives 2.5 s and goal_met 1.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::unique_ptr<report_engine::Report> report =
            lunmark::BuildReport(path, lunmark::kSelectorSecondOrder);
        if (!report) {
            // SkipWithError only marks the run as failed, so the function has to return by itself.
            state.SkipWithError("no report");
            return;
        }
        pages = report->ExportPdf(dir.File("line.pdf"));
    }
    const double mean =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    state.counters["pages"] = pages;
    // A missed goal shows as 0 in the output and does not fail the run.
    state.counters["goal_met"] = mean < 3.0 ? 1 : 0;
}
// The fixed count keeps the library from choosing its own number of repeats for so slow a step.
BENCHMARK(BM_ReportOfAThousandStationsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Text needs the fonts of a GUI application; no window is shown.
int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform when constructed. The
    // last argument 0 keeps a value the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
