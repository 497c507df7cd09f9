// The stake-out link against the simulated instrument on a pseudo-terminal, over the real USB
// connection stand-in. Goals: the link thread idles under 2 % of one core with the port open;
// each "Upload Start" is answered within 200 ms; a download drains a whole 1024-byte package
// each cycle when the instrument sends faster than that.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "alignment_editor/link/link_session.h"
#include "alignment_editor/link/packages.h"
#include "alignment_editor/link/stakeout_link.h"
#include "platform/profile.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/stakeout/stakeout_instrument.h"

namespace {

// A simulated instrument on USB in a Windows folder of its own.
struct Bench {
    const platform::testing::ScopedTempDir dir{"dorvek-link-bench"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    instrument_sim::PtyPair pty;
    instrument_sim::StakeoutInstrument instrument{dir.path()};
    instrument_sim::InstrumentRunner runner{pty, instrument};

    bool Start(benchmark::State& state) {
        if (!pty.Ok() || !runner.Start() ||
            !platform::WriteProfileString("ports.ini", "Ports", "USB", pty.SlavePath())) {
            state.SkipWithError("cannot start the simulated instrument");
            return false;
        }
        return true;
    }
};

// Processor time one thread of this process has run, in nanoseconds (schedstat's first field:
// exact, where the tick counts of stat are sampled).
// The link open on the bench's port with the records' marker "&"; false (the run skipped)
// when it does not open.
bool OpenWithMarker(dorvek::StakeoutLink& link, benchmark::State& state) {
    if (!link.OpenLink(nullptr)) {
        state.SkipWithError("the link did not open");
        return false;
    }
    link.SetMarker("&");
    return true;
}

long long ThreadCpuNs(uint32_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// Port open for 10 s, receiving (the thread polls the line) or with no direction chosen.
void BM_LinkThreadIdle(benchmark::State& state) {
    const bool receiving = state.range(0) != 0;
    Bench bench;
    if (!bench.Start(state)) return;
    constexpr int kSeconds = 10;
    double percent = 0;
    for (auto _ : state) {
        dorvek::StakeoutLink link;
        if (!OpenWithMarker(link, state)) return;
        link.SetReceiveFlag(receiving);
        const long long before = ThreadCpuNs(link.ThreadId());
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        const long long after = ThreadCpuNs(link.ThreadId());
        link.CloseLink();
        percent = 100.0 * double(after - before) / 1e9 / kSeconds;
    }
    state.counters["cpu_percent"] = percent;
    if (percent >= 2.0) state.SkipWithError("link thread above 2 % of a core");
}
BENCHMARK(BM_LinkThreadIdle)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The instrument asks for 30 lines, one request after each answer.
void BM_UploadRequestAnswer(benchmark::State& state) {
    Bench bench;
    if (!bench.Start(state)) return;
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("P" + std::to_string(i) + ",1.000,2.000,3.000,C");
    std::vector<int> answers;
    for (auto _ : state) {
        dorvek::StakeoutLink link;
        if (!OpenWithMarker(link, state)) return;
        link.SetSendList(lines);
        link.StartSending();
        bench.instrument.StartUpload(1000);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bench.instrument.Snapshot().upload_finished &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        link.CloseLink();
        answers = bench.instrument.Snapshot().answer_ms;
    }
    if (answers.size() != 31) {
        state.SkipWithError("not every request was answered");
        return;
    }
    const int worst = *std::max_element(answers.begin(), answers.end());
    state.counters["max_answer_ms"] = worst;
    state.counters["mean_answer_ms"] =
        double(std::accumulate(answers.begin(), answers.end(), 0)) / double(answers.size());
    if (worst > 200) state.SkipWithError("a request waited more than 200 ms");
}
BENCHMARK(BM_UploadRequestAnswer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The instrument sends 64 KiB in packages of 512 bytes every 20 ms (25 KiB/s), faster than a
// cycle of 150 ms can take 1024 bytes: every step must drain a whole package.
void BM_DownloadDrain(benchmark::State& state) {
    Bench bench;
    if (!bench.Start(state)) return;
    std::string file;
    while (file.size() < (64u << 10))
        file += "P" + std::to_string(file.size()) + ",1.000,2.000,3.000,CODE\n";
    bench.dir.Write("big.fpt", file);
    dorvek::LinkIo& io = dorvek::UsbLinkIo();
    if (!io.CreateConnection()) {
        state.SkipWithError("no connection");
        return;
    }
    std::mutex mutex;
    size_t steps = 0, smallest = SIZE_MAX, bytes = 0;
    for (auto _ : state) {
        dorvek::LinkSession session;
        session.marker = "&";
        bench.instrument.StartDownload("big.fpt", "&", {512});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the line fills
        while (!bench.instrument.Snapshot().download_complete || bench.pty.PendingForPc() > 0) {
            const size_t before = session.receive_buffer.size();
            const auto report = dorvek::DownloadStep(io, session, mutex);
            // What this step read: the buffer now and the records it split off (each with its
            // marker), less the buffer before.
            size_t got = session.receive_buffer.size();
            for (const auto& e : report.entries) got += e.size() + 1;
            got -= before;
            if (report.finished) break;
            // Only steps that found a full line show the read size; the last ones get the rest.
            if (bench.pty.PendingForPc() > size_t(dorvek::kPackageSize))
                smallest = std::min(smallest, got);
            bytes += got;
            ++steps;
        }
    }
    io.DeleteConnection();
    state.counters["bytes_per_cycle"] = steps ? double(bytes) / double(steps) : 0;
    state.counters["smallest_full_cycle"] = smallest == SIZE_MAX ? 0 : double(smallest);
    if (smallest != SIZE_MAX && smallest < size_t(dorvek::kPackageSize))
        state.SkipWithError("a cycle drained less than 1024 bytes");
}
BENCHMARK(BM_DownloadDrain)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
