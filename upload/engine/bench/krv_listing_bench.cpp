// The remote-call engine against the simulated instrument on a pseudo-terminal: the 51-slot
// program listing of the 1100 family through the engine beside the same 51 library calls made
// bare, timed in turn in one run (the goal: at most 1.1 times), and the processor time the
// engine takes while it waits for a slow reply (the goal: under 5 % of one core).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "instrument_rpc/garvik107.h"
#include "upload/engine/bench/krv_bench_link.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/vocabulary.h"

namespace {

using ulmar::bench::SecondsSince;
using ulmar::bench::Steady;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A KRV1100 with ten programs, connected through the engine.
struct Link : ulmar::bench::KrvBenchLink {
    Link()
        : KrvBenchLink(ulmar::kKindKRV1100, [](KrvBenchLink& link) {
              link.model.Set("family", "1100");
              for (int slot = 0; slot < 10; ++slot) {
                  instrument_sim::rpc::ProgramModel::Program p;
                  p.name = "PROGRAM " + std::to_string(slot);
                  link.programs.SetProgram(slot * 5, p);
              }
          }) {}
};

void ListingAgainstBareCalls(benchmark::State& state) {
    Link link;
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    double bare = 0, listing = 0;
    for (auto _ : state) {
        const auto bare_start = Steady::now();
        for (short slot = 0; slot < 51; ++slot) {
            LDR_OBJ_GEN_1100_TYPE header{};
            benchmark::DoNotOptimize(LDR_GetPrgmInfo_1100(slot, header));
        }
        bare += SecondsSince(bare_start);

        const auto listing_start = Steady::now();
        std::vector<CKRVDownload::Program> out;
        if (link.engine.ListLoadedPrograms(out) != 0 || out.size() != 10) {
            state.SkipWithError("listing failed");
            break;
        }
        listing += SecondsSince(listing_start);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare * 1e3 / n;
    state.counters["listing_ms"] = listing * 1e3 / n;
    state.counters["listing_over_bare"] = bare > 0 ? listing / bare : 0;
    state.counters["goal_met"] = bare > 0 && listing <= 1.1 * bare ? 1 : 0;
}
BENCHMARK(ListingAgainstBareCalls)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void WaitingForASlowReply(benchmark::State& state) {
    Link link;
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    // The memory codes come after two seconds.
    link.sim.SetHandler(15002,
                        [](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                           instrument_sim::rpc::ResultWriter& out) {
                            std::this_thread::sleep_for(std::chrono::seconds(2));
                            out.Enum(1).Enum(4);
                            return instrument_sim::rpc::Reply{};
                        });
    for (auto _ : state) {
        const double cpu_start = ProcessCpuSeconds();
        const auto wall_start = Steady::now();
        uint32_t used = 0, free_bytes = 0, largest = 0;
        if (link.engine.GetMemoryInfo(used, free_bytes, largest) != 0)
            state.SkipWithError("no memory figures");
        const double percent = 100.0 * (ProcessCpuSeconds() - cpu_start) / SecondsSince(wall_start);
        state.counters["cpu_percent_of_wall"] = percent;
        state.counters["goal_met"] = percent < 5.0 ? 1 : 0;
    }
}
BENCHMARK(WaitingForASlowReply)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
