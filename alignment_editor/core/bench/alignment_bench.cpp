// Main points of a long alignment: a thousand curves with spirals.
#include <benchmark/benchmark.h>

#include "alignment_editor/core/geometry.h"
#include "platform/c_locale.h"

namespace {

void BM_ComputeMainPoints(benchmark::State& state) {
    std::vector<dorvek::IntersectionPoint> ips;
    double x = 0, y = 0, c = 0;
    for (int i = 0; i <= 1000; ++i) {
        // The last point ends the alignment: no curve there.
        const char* radius = i == 1000 ? "0" : i % 2 ? "-800" : "800";
        ips.push_back({"", platform::CFormat("%.3f", c), platform::CFormat("%.3f", x),
                       platform::CFormat("%.3f", y), "20.0000", radius, "60", "60"});
        x += 1000;
        y += i % 2 ? 360 : -360;
        c += 1060;
    }
    std::vector<dorvek::MainPoint> table;
    for (auto _ : state) {
        auto copy = ips;
        benchmark::DoNotOptimize(dorvek::ComputeMainPoints(copy, table, nullptr));
    }
}
BENCHMARK(BM_ComputeMainPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
