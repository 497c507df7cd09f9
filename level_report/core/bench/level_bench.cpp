// Reading a large level file and computing a long level line.
#include <benchmark/benchmark.h>

#include "level_report/core/level_file.h"
#include "level_report/core/level_line.h"
#include "platform/c_locale.h"

namespace {

// The header has an '@' and seven tokens, as the reader demands. The station number in the point
// names (A0 B0 B0 A0, then A1) keeps the fifth row's point unlike the first's, so no line is split
// as a double run.
std::string File(int lines, int stations) {
    std::string out = "PtID Type Reading Distance A B Code\r\n";
    for (int l = 0; l < lines; ++l) {
        out += platform::CFormat("Line @L%d 1 2 3 4 5\r\n", l);
        for (int s = 0; s < stations; ++s)
            for (const char* p : {"A", "B", "B", "A"})
                out += platform::CFormat("%s%d B 1.%05d 20.000 0 0 105\r\n", p, s, s);
    }
    return out;
}

void BM_ParseLevelFile(benchmark::State& state) {
    const std::string file = File(100, 500);  // 200,000 readings
    for (auto _ : state) benchmark::DoNotOptimize(lunmark::ParseLevelFile(file));
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMillisecond);

void BM_ComputeLevelLine(benchmark::State& state) {
    // Parsed outside the timed loop: one unsplit line of 20,000 rows, whose ABBA stations fit the
    // third order and so are computed to the end.
    const auto file = lunmark::ParseLevelFile(File(1, 5000));
    std::string message;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            lunmark::ComputeLevelLine(file.lines[0].data, lunmark::kOrderThird, &message));
}
BENCHMARK(BM_ComputeLevelLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
