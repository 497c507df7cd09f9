// Writing a long line's report through the ODBC driver in one transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "level_report/db/data_source.h"
#include "level_report/db/level_tables.h"

namespace {

// A data source of the benchmark's own in a fresh folder, reached through ODBCINI.
class BenchDataSource {
public:
    BenchDataSource() {
        // mkdtemp writes the folder's name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lunmark-bench-XXXXXX";
        if (const char* tmp = ::mkdtemp(pattern)) dir_ = tmp;
        const std::string ini = dir_ + "/odbc.ini";
        ::setenv("ODBCINI", ini.c_str(), 1);
        error_ =
            lunmark::SetUpLevelDataSource(ini, dir_ + "/LVQ.db", lunmark::SqliteOdbcDriver()).error;
    }
    ~BenchDataSource() {
        // The error code keeps remove_all from throwing out of the destructor.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const std::string& error() const { return error_; }

private:
    std::string dir_, error_;
};

void BM_WriteLevelReport(benchmark::State& state) {
    // Must live until the last iteration, since its destructor removes the database that the
    // writes go to.
    const BenchDataSource source;
    if (!source.error().empty()) {
        state.SkipWithError(source.error().c_str());
        return;
    }
    lunmark::LevelReport report;
    report.info.sStationStGo = "BM1";
    report.info.sWeather = "fine";
    // The observations are built before the timed loop, so only the writing is measured.
    for (int i = 1; i <= state.range(0); ++i)
        report.observations.push_back({std::to_string(i), "300", "301", "-0.1", "-0.4", "1234 56",
                                       "1100 00", "1234 40", "1099 90", "+16", "+10", "+6",
                                       "134 56", "134 50", "0134 53"});
    // Each pass connects, deletes the rows of the pass before, inserts and commits, so the tables
    // do not grow from one pass to the next.
    for (auto _ : state) {
        const std::string error = lunmark::WriteLevelReport(report);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_WriteLevelReport)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
