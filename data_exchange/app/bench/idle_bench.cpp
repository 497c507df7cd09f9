// Idle Travan: the real program, started as the launcher starts it (offscreen), left alone for
// a few seconds while its processor time is read from /proc. Goal: under 1 % of a core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/single_instance.h"
#include "platform/testing/process_roots.h"

namespace {

// User and system time of a process in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
long CpuTicks(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t paren = stat.rfind(')');  // the program name may hold blanks
    if (paren == std::string::npos) return -1;
    std::istringstream fields(stat.substr(paren + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

void BM_IdleTravan(benchmark::State& state) {
    const platform::testing::ProcessRoots roots;  // the program's own registry and folders
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TMPDIR", roots.path().c_str(), 1);
    constexpr int kIdleSeconds = 5;
    const double ticks_per_second = double(::sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        platform::desktop::Process travan;
        std::string error;
        if (!travan.Start(TRAVAN, {std::string(kLaunchArgument)}, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        bool shown = false;
        for (int i = 0; i < 400 && !shown && !travan.HasExited(); ++i) {
            const auto window = platform::FindWindowClass("Travan Class");
            shown = window && window->pid == travan.Pid() && window->window_id != 0;
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!shown) {
            travan.Kill();
            state.SkipWithError("travan did not show its frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work settles
        const auto start = std::chrono::steady_clock::now();
        const long before = CpuTicks(travan.Pid());
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        const long after = CpuTicks(travan.Pid());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        const double percent = (after - before) / ticks_per_second / seconds * 100.0;
        state.counters["cpu_percent"] = percent;
        state.counters["goal_met"] = percent < 1.0 ? 1 : 0;
        travan.Kill();
        travan.WaitForExit(5000);
    }
}
BENCHMARK(BM_IdleTravan)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
