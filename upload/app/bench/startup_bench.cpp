// The real program, started as the launcher starts it (offscreen). Start-up: until its frame
// shows, registered for the single-instance guard once the view has decided the instrument
// kind; goal under 1 s. Idle: its processor time over a few seconds, read from /proc; goal under
// 1 % of a core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "hosting/launch_argument.h"
#include "platform/desktop/process.h"
#include "platform/single_instance.h"
#include "platform/testing/cpu_use.h"
#include "platform/testing/process_roots.h"

namespace {

constexpr char kClassName[] = "ulmar Class";

// Starts ulmar and waits until its frame shows; false (and the process ended) when it never
// does within 10 s.
bool StartShown(platform::desktop::Process& ulmar, std::string* error) {
    if (!ulmar.Start(ULMAR, {std::string(kLaunchArgument)}, error)) return false;
    for (int i = 0; i < 10000 && !ulmar.HasExited(); ++i) {
        const auto window = platform::FindWindowClass(kClassName);
        if (window && window->pid == ulmar.Pid() && window->window_id != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ulmar.Kill();
    *error = "ulmar did not show its frame";
    return false;
}

// One set of the program's own registry and folders for the whole run.
void Prepare() {
    static const platform::testing::ProcessRoots roots;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TMPDIR", roots.path().c_str(), 1);
}

void BM_UlmarStartUntilShown(benchmark::State& state) {
    Prepare();
    double worst = 0;
    for (auto _ : state) {
        platform::desktop::Process ulmar;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!StartShown(ulmar, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        ulmar.Kill();
        ulmar.WaitForExit(5000);
    }
    state.counters["worst_s"] = worst;
    state.counters["goal_met"] = worst < 1.0 ? 1 : 0;
}
BENCHMARK(BM_UlmarStartUntilShown)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleUlmar(benchmark::State& state) {
    Prepare();
    constexpr int kIdleSeconds = 5;
    for (auto _ : state) {
        platform::desktop::Process ulmar;
        std::string error;
        if (!StartShown(ulmar, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));  // start-up work settles
        const auto use = platform::testing::MeasureCpuUse(ulmar.Pid(), kIdleSeconds);
        state.SetIterationTime(use.seconds);
        state.counters["cpu_percent"] = use.percent;
        state.counters["goal_met"] = use.percent < 1.0 ? 1 : 0;
        ulmar.Kill();
        ulmar.WaitForExit(5000);
    }
}
BENCHMARK(BM_IdleUlmar)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
