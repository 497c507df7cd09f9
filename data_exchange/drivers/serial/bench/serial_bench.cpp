// The serial command protocol against the simulated instrument on a pseudo-terminal. Goals:
// the PC answers each data line of a download within 1 ms (median); a worker waiting on a
// silent instrument costs under 5 % of a core; a cancel ends a waiting exchange within 100 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data_exchange/drivers/serial/serial_protocol.h"
#include "platform/event.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/serial/serial_instrument.h"

namespace {

using Clock = std::chrono::steady_clock;

// The simulated instrument, with the time each "?" arrived and each answer left.
class TimedInstrument : public instrument_sim::Instrument {
public:
    explicit TimedInstrument(const std::string& folder)
        : inner(instrument_sim::SerialModel::VKS600, folder) {}
    // Times are taken around the inner instrument, not in it: the arrival before it sees the bytes
    // and the departure once its answer is ready. A latency therefore holds none of the
    // simulator's own work on that "?", though it does include the runner's sending of the answer.
    std::string OnBytes(std::string_view from_pc, const instrument_sim::MasterLine& line) override {
        const auto arrived = Clock::now();
        std::string answer = inner.OnBytes(from_pc, line);
        std::lock_guard lock(mutex);
        // A "?" that comes before the first answer has nothing to be measured from, so it gives no
        // sample.
        if (from_pc.find('?') != std::string_view::npos && last_sent) {
            latencies_us.push_back(
                std::chrono::duration<double, std::micro>(arrived - *last_sent).count());
        }
        // An empty answer puts nothing on the line, so the earlier departure time stays in force.
        if (!answer.empty()) last_sent = Clock::now();
        return answer;
    }
    instrument_sim::SerialCommandInstrument inner;
    // Guards last_sent and latencies_us, which OnBytes changes while the benchmark clears and
    // copies them. Hold it for both.
    std::mutex mutex;
    std::optional<Clock::time_point> last_sent;
    std::vector<double> latencies_us;
};

// The member order matters: the folder comes before the environment variable and the instrument
// that use its path, and the pseudo-terminal and the instrument come before the runner that refers
// to them. Destruction runs the other way, so the runner goes while both still exist.
struct Bench {
    const platform::testing::ScopedTempDir dir{"travan-serial-bench"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    instrument_sim::PtyPair pty;
    TimedInstrument instrument{dir.path()};
    instrument_sim::InstrumentRunner runner{pty, instrument};
    platform::SerialPort port;

    bool Start(benchmark::State& state) {
        // The steps run left to right and stop at the first failure. The entry that maps COM3 to
        // the pseudo-terminal has to be written before the port is opened by that name.
        if (!pty.Ok() || !runner.Start() ||
            !platform::WriteProfileString("ports.ini", "Ports", "COM3", pty.SlavePath()) ||
            travan::OpenSerialCommandPort(port, "COM3", {}) != travan::SerialOpenError::None) {
            state.SkipWithError("cannot start the simulated instrument");
            return false;
        }
        return true;
    }
};

// Counts the calling thread only, so neither the canceller nor the instrument's side adds to it,
// and time asleep costs nothing. For example, 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A download of 2000 lines: the time from a data line leaving the instrument to the PC's "?".
void BM_DataLineAnswer(benchmark::State& state) {
    Bench bench;
    if (!bench.Start(state)) return;
    std::string data;
    for (int i = 0; i < 2000; ++i)
        data += "PT " + std::to_string(i) + " 123.4567 89.1234 45.678 CODE" + "\n";
    bench.instrument.inner.Memory().SetName(instrument_sim::SerialMemory::Area::Jobs, 1, "JOB");
    bench.instrument.inner.Memory().Write(instrument_sim::SerialMemory::Area::Jobs, 1,
                                          "measurements", data);
    size_t lines = 0;
    for (auto _ : state) {
        {
            // Each run starts without samples, so the counters after the loop describe the last
            // run alone.
            std::lock_guard lock(bench.instrument.mutex);
            bench.instrument.latencies_us.clear();
            bench.instrument.last_sent.reset();
        }
        std::string reply;
        travan::ExchangeOptions options;
        options.extra_wait_ms = 100;
        options.patient = true;
        // The command opens the download and this one "?" asks for the first data line. The loop
        // below sends nothing itself.
        if (!travan::ExchangeCommand(bench.port, "\r\n", "JOB/RCV/OBSERV/1", reply, options) ||
            !travan::SendLine(bench.port, "?", "\r\n")) {
            state.SkipWithError("the download did not start");
            return;
        }
        // Never set here: the download ends by its end-of-data line or by a failed receive.
        platform::Event cancel(platform::Event::Reset::Auto);
        std::string line;
        lines = 0;
        while (travan::ReceiveLine(bench.port, "\r\n", line, true, &cancel, nullptr) &&
               line.front() != travan::kEndOfData)
            ++lines;
    }
    std::vector<double> latencies;
    {
        std::lock_guard lock(bench.instrument.mutex);
        latencies = bench.instrument.latencies_us;
    }
    // A stream cut short also leaves the loop, so the line count is what tells a full download
    // from a broken one.
    if (lines != 2000 || latencies.empty()) {
        state.SkipWithError("the download did not complete");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    // With 2000 samples this takes index 1000, the upper of the two middle values, and the next
    // counter index 2000 * 99 / 100 = 1980. The division by 1000 turns microseconds into
    // milliseconds.
    const double median_ms = latencies[latencies.size() / 2] / 1000.0;
    state.counters["median_answer_ms"] = median_ms;
    state.counters["p99_answer_ms"] = latencies[latencies.size() * 99 / 100] / 1000.0;
    if (median_ms > 1.0) state.SkipWithError("the median answer took more than 1 ms");
}
BENCHMARK(BM_DataLineAnswer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A worker waits on a silent instrument (a patient exchange with its cancel event) for 5 s and
// is cancelled: its processor time meanwhile, and how long the cancel took to end it.
void BM_SilentInstrumentAndCancel(benchmark::State& state) {
    Bench bench;
    if (!bench.Start(state)) return;
    bench.instrument.inner.SetSilent(true);
    constexpr int kWaitMs = 5000;
    double cpu_percent = 0, worst_cancel_ms = 0;
    for (auto _ : state) {
        // A fresh event for each run, so that a set left over from the run before cannot end this
        // wait early.
        platform::Event cancel(platform::Event::Reset::Auto);
        Clock::time_point cancelled_at;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
            // The time is stored before the event is set, so the measured delay includes the whole
            // wake-up of the waiting thread.
            cancelled_at = Clock::now();
            cancel.Set();
        });
        const double cpu_before = ThreadCpuMs();
        std::string reply;
        bool cancelled = false;
        travan::ExchangeOptions options;
        options.patient = true;
        options.cancel = &cancel;
        options.cancelled = &cancelled;
        travan::ExchangeCommand(bench.port, "\r\n", "JOB/CONF/LIST", reply, options);
        const auto ended = Clock::now();
        const double cpu_ms = ThreadCpuMs() - cpu_before;
        // The join comes before cancelled_at is read, and before the event the thread refers to
        // goes out of scope. The end time was taken earlier, so waiting here does not lengthen the
        // result.
        canceller.join();
        // An exchange that gave up by itself before the 5 s would make both figures meaningless.
        if (!cancelled) {
            state.SkipWithError("the exchange did not end by its cancel");
            return;
        }
        // Keeps the worst run, not the mean. For example, 100 ms of processor time in the 5000 ms
        // wait is 2 %.
        cpu_percent = std::max(cpu_percent, 100.0 * cpu_ms / kWaitMs);
        worst_cancel_ms =
            std::max(worst_cancel_ms,
                     std::chrono::duration<double, std::milli>(ended - cancelled_at).count());
    }
    state.counters["cpu_percent"] = cpu_percent;
    state.counters["cancel_ms"] = worst_cancel_ms;
    if (cpu_percent >= 5.0) state.SkipWithError("waiting took 5 % of a core or more");
    if (worst_cancel_ms >= 100.0) state.SkipWithError("a cancel took 100 ms or more");
}
BENCHMARK(BM_SilentInstrumentAndCancel)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
