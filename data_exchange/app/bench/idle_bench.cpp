// Idle Travan: the real program, started as the launcher starts it (offscreen), left alone for
// a few seconds while its processor time is read from /proc. Goal: under 1 % of a core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/single_instance.h"
#include "platform/testing/cpu_use.h"
#include "platform/testing/process_roots.h"
#include "platform/testing/scoped_env.h"

namespace {

void BM_IdleTravan(benchmark::State& state) {
    const platform::testing::ProcessRoots roots;  // the program's own registry and folders
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Only while the folder lives: the next repetition makes its own below the old TMPDIR.
    const platform::testing::ScopedEnv tmp("TMPDIR", roots.path());
    constexpr int kIdleSeconds = 5;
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
        const auto use = platform::testing::MeasureCpuUse(travan.Pid(), kIdleSeconds);
        state.SetIterationTime(use.seconds);
        state.counters["cpu_percent"] = use.percent;
        state.counters["goal_met"] = use.percent < 1.0 ? 1 : 0;
        travan.Kill();
        travan.WaitForExit(5000);
    }
}
BENCHMARK(BM_IdleTravan)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
