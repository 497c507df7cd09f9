// A serial read that times out must sleep in poll, not spin: the CPU time of a 2 s time-out
// against its wall time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/serial_port.h"

namespace {

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double WallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void RunTimedOutRead(benchmark::State& state, platform::SerialTimeouts timeouts, size_t ask) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) || unlockpt(master) || ptsname_r(master, name, sizeof name)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    platform::SerialPort port;
    if (!port.Open(name)) {
        state.SkipWithError("cannot open the slave");
        close(master);
        return;
    }
    port.SetTimeouts(timeouts);
    char buf[64];
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = ThreadCpuSeconds(), w0 = WallSeconds();
        benchmark::DoNotOptimize(port.Read(buf, ask));
        cpu += ThreadCpuSeconds() - c0;
        wall += WallSeconds() - w0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
    state.counters["wall_ms"] = benchmark::Counter(wall * 1e3 / double(state.iterations()));
    state.counters["cpu_share"] = benchmark::Counter(wall > 0 ? cpu / wall : 0);
    port.Close();
    close(master);
}

// The total time-out of a read of one byte.
void BM_ReadTimesOutAfterTotal2s(benchmark::State& state) {
    RunTimedOutRead(state, {0, 0, 2000}, 1);
}
BENCHMARK(BM_ReadTimesOutAfterTotal2s)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Multiplier and constant together: 10 ms x 64 bytes + 1360 ms.
void BM_ReadTimesOutAfterMultiplier2s(benchmark::State& state) {
    RunTimedOutRead(state, {0, 10, 1360}, 64);
}
BENCHMARK(BM_ReadTimesOutAfterMultiplier2s)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
