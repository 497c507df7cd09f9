// The main firmware engine against the simulated K7 instrument over the USB stand-in on a
// pseudo-terminal: a 16 MiB firmware file through the whole engine (file check, connect, the
// requests, the block phase, the finishing requests) beside a bare loop that writes the same
// request lines and frames and reads each reply, in the same run. The engine's fixed waits
// (the connect poll's pauses and the short pauses between its steps) are counted apart, so
// that the figure "engine_over_bare" compares the work alone and "with_waits" the whole.
//
// Then the processor time the process takes while the worker waits: for the user's OK after
// the final text, and for a reply the instrument never sends.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "outside/usb_connection/pordex.h"
#include "platform/clock.h"
#include "platform/testing/cpu_use.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/engine/k7/firmware_file.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/k7_download.h"
#include "upload/engine/tests/fake_engine_host.h"

namespace {

using Steady = std::chrono::steady_clock;
namespace k7 = ulmar::k7;

// The real clock, with the fixed waits added up.
class CountingClock : public platform::Clock {
public:
    uint64_t NowMs() override {
        return uint64_t(
            std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
                .count());
    }
    void SleepMs(uint32_t ms) override {
        const auto start = Steady::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        slept_us_ += uint64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start).count());
    }
    double SleptSeconds() const { return double(slept_us_.load()) / 1e6; }
    void Reset() { slept_us_ = 0; }

private:
    std::atomic<uint64_t> slept_us_{0};
};

// A transfer dialog that answers a final text with OK unless told to hold, and tells when the
// final text came.
class BenchDialog : public ulmar::TransferDialogWindow {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void(bool)> press;
        int final_code = 0;
        bool hold = false;
    };
    explicit BenchDialog(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void SetPressHandler(std::function<void(bool)> handler) override {
        const std::lock_guard lock(shared_->mutex);
        shared_->press = std::move(handler);
    }
    void Show() override {}
    void PostStatus(int code, unsigned) override { Status(code); }
    void PostStatusText(int code, const std::string&) override { Status(code); }
    void PostProgress(int) override {}
    void PostClose() override {}

private:
    void Status(int code) {
        if (code != 9 && code != 10) return;
        std::function<void(bool)> press;
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->final_code = code;
            if (!shared_->hold) press = shared_->press;
        }
        shared_->changed.notify_all();
        if (press) press(true);
    }
    std::shared_ptr<Shared> shared_;
};

class BenchHost : public ulmar::test::FakeEngineHost {
public:
    std::unique_ptr<ulmar::TransferDialogWindow> MakeTransferDialog(CSwdlView*) override {
        return std::make_unique<BenchDialog>(dialog);
    }
    void PostMainWindowCommand(int) override {}
    void PostDocumentTimeOut(int) override {}
    std::shared_ptr<BenchDialog::Shared> dialog = std::make_shared<BenchDialog::Shared>();
};

std::string RandomBytes(size_t size) {
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = char(rng());
    return bytes;
}

// The simulated instrument on a pseudo-terminal that ports.ini names USB, in a folder of its own.
struct Stand {
    explicit Stand(const char* name) : dir(name), windows("SUITE_WINDOWS_DIR", dir.path()) {
        dir.Write("ports.ini", "[Ports]\r\nUSB=" + pty.SlavePath() + "\r\n");
        CAfIni::SetFirst(1);
    }
    ~Stand() {
        runner.Stop();
        CAfIni::SetFirst(0);
    }
    bool Start() { return pty.Ok() && runner.Start(); }

    const platform::testing::ScopedTempDir dir;
    const platform::testing::ScopedEnv windows;
    instrument_sim::PtyPair pty;
    instrument_sim::K7Instrument sim;
    instrument_sim::InstrumentRunner runner{pty, sim};
    BenchHost host;
};

// Writes all of `bytes` to the USB stand-in and reads one reply line; false on a failure.
bool BareExchange(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        int written = 0;
        if (!WritePordexDataPackage(bytes.data() + sent, int(bytes.size() - sent), &written))
            return false;
        sent += size_t(written);
    }
    std::string reply;
    char buffer[k7::kReplyCapacity];
    while (reply.find('\n') == std::string::npos) {
        if (WaitPordexData(10000) <= 0) return false;
        int read = 0;
        if (!ReadPordexDataPackage(buffer, int(sizeof buffer), &read)) return false;
        reply.append(buffer, size_t(read));
    }
    return reply.rfind("%K7P", 0) == 0;
}

// The engine's exchanges without the engine: request lines, the frames built block by block,
// the finishing requests.
bool BareLoop(const std::string& file) {
    if (!CreatePordexConnection()) return false;
    const uint32_t crc = k7::Crc32(file.data() + 4, file.size() - 4);
    bool ok = BareExchange(k7::FormatRequest(k7::kImageLength, uint32_t(file.size()))) &&
              BareExchange(k7::FormatRequest(k7::kImageCrc, crc, 10)) &&
              BareExchange(k7::FormatRequest(k7::kOpen)) &&
              BareExchange(k7::FormatRequest(k7::kBeforeBlocks));
    const size_t blocks = (file.size() + k7::kUsbBlockSize - 1) / k7::kUsbBlockSize;
    for (size_t i = 0; ok && i < blocks; ++i) {
        const size_t offset = i * k7::kUsbBlockSize;
        const size_t count = std::min<size_t>(k7::kUsbBlockSize, file.size() - offset);
        ok = BareExchange(k7::BuildBlockFrame(file.data() + offset, count, k7::kUsbBlockSize,
                                              i + 1 == blocks, int(i), k7::kImageBlocks));
    }
    ok = ok && BareExchange(k7::FormatRequest(k7::kUpdate)) &&
         BareExchange(k7::FormatRequest(k7::kClose));
    DeletePordexConnection();
    return ok;
}

// Runs the engine on `path` until its worker ends; false unless the final text was success.
bool EngineRun(BenchHost& host, const std::string& path, const std::string& log) {
    auto engine = std::make_unique<CK7Download>();
    engine->m_strLogPath = log;
    engine->Init(3, 115200, 6, path);
    {
        const std::lock_guard lock(host.dialog->mutex);
        host.dialog->final_code = 0;
    }
    if (engine->Download(1) != 0) return false;
    // Waits for the final text without polling, as the program's idle window thread does: a
    // thread woken every millisecond would take its share of a busy machine from the transfer.
    {
        std::unique_lock lock(host.dialog->mutex);
        host.dialog->changed.wait_for(lock, std::chrono::minutes(2),
                                      [&] { return host.dialog->final_code != 0; });
    }
    engine.reset();  // the worker has only its end left; the join is short
    const std::lock_guard lock(host.dialog->mutex);
    return host.dialog->final_code == 10;
}

double Seconds(Steady::time_point since) {
    return std::chrono::duration<double>(Steady::now() - since).count();
}

void BM_K7EngineBesideBareLoop(benchmark::State& state) {
    CountingClock clock;
    const platform::ScopedClock scoped(clock);
    Stand stand("k7-engine-bench");
    if (!stand.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // A 16 MiB file; its size field must stay below 16 MiB and names the data.
    constexpr size_t kData = k7::kMaxFirmwareFileSize - k7::kFirmwareHeaderSize;
    const std::string file = k7::BuildFirmwareFile(RandomBytes(kData), uint32_t(kData));
    const std::string path = stand.dir.Write("system.fw", file);
    const std::string log = stand.dir.File("ulmar.log");

    // One untimed round of each first: the file just written may still be on its way to the
    // disk, and its first read then costs more than all the frames; a user's file is read once
    // either way, and the bare loop has its bytes in memory from the start.
    if (!BareLoop(file) || !EngineRun(stand.host, path, log)) {
        state.SkipWithError("the warm-up round failed");
        return;
    }

    // The line's speed varies from round to round on a busy machine, so each round runs both,
    // in turns first, and the figures are the medians of the rounds' ratios.
    std::vector<double> work_ratios, whole_ratios;
    double engine_s = 0, bare_s = 0, waits_s = 0;
    for (auto _ : state) {
        double bare = 0, engine = 0, waits = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (work_ratios.size() % 2 == 0)) {
                const auto start = Steady::now();
                if (!BareLoop(file)) {
                    state.SkipWithError("the bare loop failed");
                    return;
                }
                bare = Seconds(start);
            } else {
                clock.Reset();
                const auto start = Steady::now();
                if (!EngineRun(stand.host, path, log) || !stand.sim.Snapshot().image_complete) {
                    state.SkipWithError("the engine did not finish");
                    return;
                }
                engine = Seconds(start);
                waits = clock.SleptSeconds();
            }
        }
        work_ratios.push_back((engine - waits) / bare);
        whole_ratios.push_back(engine / bare);
        engine_s += engine;
        bare_s += bare;
        waits_s += waits;
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty()      ? 0
               : v.size() % 2 ? v[v.size() / 2]
                              : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double n = double(state.iterations());
    state.counters["bare_s"] = bare_s / n;
    state.counters["engine_s"] = engine_s / n;
    state.counters["fixed_waits_s"] = waits_s / n;
    state.counters["engine_over_bare"] = median(work_ratios);
    state.counters["with_waits"] = median(whole_ratios);
    state.SetBytesProcessed(int64_t(n) * int64_t(file.size()) * 2);
}
BENCHMARK(BM_K7EngineBesideBareLoop)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's processor use while the worker waits: `holding` waits for the user's OK after a
// final text, otherwise the instrument never answers the request before the blocks and the
// worker waits for the reply (60 s allowed).
void BM_K7WaitingWorkerCpu(benchmark::State& state) {
    const bool holding = state.range(0) != 0;
    Stand stand(holding ? "k7-wait-ok" : "k7-wait-reply");
    if (!stand.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    stand.host.dialog->hold = true;
    if (!holding)
        stand.sim.FaultRequestReply(k7::kBeforeBlocks, instrument_sim::K7Instrument::Fault::Drop);
    const std::string path = stand.dir.Write(
        "system.fw", k7::BuildFirmwareFile(RandomBytes(100000), 100000 + k7::kFirmwareHeaderSize));

    for (auto _ : state) {
        auto engine = std::make_unique<CK7Download>();
        engine->m_strLogPath = stand.dir.File("ulmar.log");
        engine->Init(3, 115200, 6, path);
        if (engine->Download(1) != 0) {
            state.SkipWithError("no worker");
            return;
        }
        if (holding) {
            std::unique_lock lock(stand.host.dialog->mutex);
            stand.host.dialog->changed.wait_for(lock, std::chrono::seconds(30),
                                                [&] { return stand.host.dialog->final_code != 0; });
        } else {
            // The request lines before it take a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        const auto use = platform::testing::MeasureCpuUse(long(getpid()), 3);
        state.counters["cpu_percent"] = use.percent;
        engine.reset();  // stops the worker and joins it
    }
}
BENCHMARK(BM_K7WaitingWorkerCpu)
    ->ArgName("holding_for_ok")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace