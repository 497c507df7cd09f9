// Calls per second over a pseudo-terminal against the simulator answering at once, CPU per call,
// and the CPU a two-second wait for nothing costs. The library's own share of a call is the
// CPU time of the calling thread (the simulator's thread left out), on an unpaced line and on
// one paced at 38400 baud, where a reply comes a few bytes at a time (the goal: under 50 us).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <string>

#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Counts the voluntary context switches of the calling thread, that is, the times it gave up the
// processor to wait. The difference over the loop shows how often one call goes to sleep.
long ThreadWaits() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_nvcsw;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

constexpr double kThreadCpuGoalUs = 50;

struct Link {
    explicit Link(bool binary, bool paced = false) {
        // The library finds its port through this file, so it is written before COM_Init and names
        // the slave side of the pseudo-terminal.
        dir.Write("ports.ini", "[Ports]\nCOM3=" + pty.SlavePath() + "\n");
        sim.SetBinaryAvailable(binary);
        if (paced) sim.SetLine({38400, false, false});
        runner.SetPacing({paced, 8});
        sim.SetHandler(5004,
                       [](const instrument_sim::rpc::Request&, instrument_sim::rpc::ArgReader&,
                          instrument_sim::rpc::ResultWriter& out) {
                           out.Text("KRV1000");
                           return instrument_sim::rpc::Reply{};
                       });
        runner.Start();
        COM_Init();
        COM_ShowDialogs(FALSE);
        COM_BAUD_RATE baud = paced ? COM_BAUD_38400 : COM_BAUD_9600;
        // Port 2 is COM3, because ports count from 0. With no retries granted, a damaged reply
        // fails the call instead of hiding a second exchange in the measured time. The rate is
        // passed as a variable because the call writes the rate in force back into it.
        ok = COM_OpenConnection(2, baud, 0) == 0;
    }
    ~Link() {
        COM_End();
        runner.Stop();
    }
    // The order of these members matters: windows is initialised from dir, and runner from pty and
    // sim, so those must be built first and are destroyed last.
    const platform::testing::ScopedTempDir dir{"rpc-bench"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument sim;
    instrument_sim::InstrumentRunner runner{pty, sim, 5};
    bool ok = false;
};

void Calls(benchmark::State& state) {
    Link link(state.range(0) != 0, state.range(1) != 0);
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    char name[64];
    double cpu0 = ProcessCpuSeconds();
    const double thread0 = ThreadCpuSeconds();
    const long waits0 = ThreadWaits();
    for (auto _ : state) {
        if (CSV_GetInstrumentName(name, sizeof name) != 0) {
            state.SkipWithError("call failed");
            break;
        }
    }
    // The thread's time is read straight after the loop, before the counters are filled in. For
    // example, 0.03 s over 1000 calls gives 30 us per call, which meets the goal.
    const double thread_us =
        (ThreadCpuSeconds() - thread0) * 1e6 / static_cast<double>(state.iterations());
    double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["process_cpu_us_per_call"] = cpu * 1e6 / static_cast<double>(state.iterations());
    state.counters["thread_cpu_us_per_call"] = thread_us;
    state.counters["waits_per_call"] =
        double(ThreadWaits() - waits0) / static_cast<double>(state.iterations());
    state.counters["goal_us"] = kThreadCpuGoalUs;
    state.counters["meets_goal"] = thread_us < kThreadCpuGoalUs ? 1 : 0;
}
// Gives four runs, one for each pair of flags. Real time is needed because the thread sleeps while
// it waits for a reply, and a rate over its CPU time would come out far too high.
BENCHMARK(Calls)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"binary", "paced"})->UseRealTime();

void WaitForNothing(benchmark::State& state) {
    Link link(false);
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    COM_SetTimeOut(2);
    char line[64];
    short length;
    for (auto _ : state) {
        double cpu0 = ProcessCpuSeconds();
        auto wall0 = std::chrono::steady_clock::now();
        short r = COM_Input(line, sizeof line, length);
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        // A wait of 2 s that burns 0.02 s of CPU gives 1 percent, and a busy loop would show about
        // 100.
        state.counters["cpu_percent_of_wall"] = 100.0 * (ProcessCpuSeconds() - cpu0) / wall;
        // 3077 is the time-out code. With another result the wait ended for some other reason and
        // the percentage means nothing.
        if (r != 3077) state.SkipWithError("expected a time-out");
    }
}
// The iteration count is fixed at one because each takes the full two seconds.
BENCHMARK(WaitForNothing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
