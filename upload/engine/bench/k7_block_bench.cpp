// Sending an image's data blocks over a pseudo-terminal to the simulated instrument, over the
// serial form and the USB form of the link. Besides the throughput it reports the pause between
// a block reply leaving the instrument and the next frame arriving there: the line should be
// idle only for the reply round trip the protocol asks for.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "outside/usb_connection/pordex.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/engine/k7/block_phase.h"
#include "upload/engine/tests/settings_install.h"

namespace {

using Clock = std::chrono::steady_clock;

// The K7 instrument with a stop watch on the gaps between its replies and the next bytes.
class GapMeter : public instrument_sim::Instrument {
public:
    std::string OnBytes(std::string_view from_pc, const instrument_sim::MasterLine& line) override {
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex_);
            if (replied_) {
                const double gap =
                    std::chrono::duration<double, std::micro>(now - reply_at_).count();
                total_gap_us_ += gap;
                max_gap_us_ = std::max(max_gap_us_, gap);
                ++gaps_;
                replied_ = false;
            }
        }
        std::string out = sim_.OnBytes(from_pc, line);
        if (!out.empty()) {
            std::lock_guard lock(mutex_);
            replied_ = true;
            reply_at_ = Clock::now();
        }
        return out;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        replied_ = false;
        total_gap_us_ = max_gap_us_ = 0;
        gaps_ = 0;
    }
    double MeanGapUs() const {
        std::lock_guard lock(mutex_);
        return gaps_ ? total_gap_us_ / double(gaps_) : 0;
    }
    double MaxGapUs() const {
        std::lock_guard lock(mutex_);
        return max_gap_us_;
    }

private:
    instrument_sim::K7Instrument sim_;
    mutable std::mutex mutex_;
    bool replied_ = false;
    Clock::time_point reply_at_;
    double total_gap_us_ = 0, max_gap_us_ = 0;
    long gaps_ = 0;
};

void BM_K7BlockPhase(benchmark::State& state) {
    const bool usb = state.range(0) != 0;
    const size_t image_size = size_t(state.range(1));
    const platform::testing::ScopedTempDir dir(usb ? "k7-bench-usb" : "k7-bench-com");
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", dir.path());

    instrument_sim::PtyPair pty;
    GapMeter meter;
    instrument_sim::InstrumentRunner runner(pty, meter);
    if (!pty.Ok() || !runner.Start()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    dir.Write("ports.ini",
              "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\nUSB=" + pty.SlavePath() + "\r\n");
    ulmar::k7::K7Link link;
    link.SetUsb(usb);
    if (usb ? CreatePordexConnection() == 0
            : !ulmar::test::StoreInstrumentSettings(SETTINGS{}) ||
                  link.OpenComPort(2, ulmar::test::kTestInstrument, 115200) != 0) {
        state.SkipWithError("cannot open the link");
        return;
    }
    ulmar::k7::BlockPhaseConfig config;
    config.block_size = usb ? ulmar::k7::kUsbBlockSize : ulmar::k7::kSerialBlockSize;
    std::string image(image_size, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 31 + 7);

    // Each round announces the image, as the engine does, so the instrument expects block 0.
    const std::string announce =
        ulmar::k7::FormatRequest(ulmar::k7::kImageLength, uint32_t(image.size()));
    std::string reply;
    meter.Reset();
    for (auto _ : state) {
        link.Exchange(announce, &reply, 10000);
        const auto out = ulmar::k7::RunBlockPhase(link, image, config);
        if (out.result != ulmar::k7::BlockPhaseResult::Done) {
            state.SkipWithError("block phase failed");
            break;
        }
        runner.Recorder().Clear();
    }
    // One last measured round for the gap figures.
    link.Exchange(announce, &reply, 10000);
    meter.Reset();
    ulmar::k7::RunBlockPhase(link, image, config);
    state.counters["mean_gap_us"] = meter.MeanGapUs();
    state.counters["max_gap_us"] = meter.MaxGapUs();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    state.counters["blocks_per_s"] =
        benchmark::Counter(double(state.iterations()) *
                               double((image.size() + config.block_size - 1) / config.block_size),
                           benchmark::Counter::kIsRate);
    link.CloseLink();
    runner.Stop();
}

// Serial form with 2 KiB blocks and USB form with 128 KiB blocks, 4 MiB images.
BENCHMARK(BM_K7BlockPhase)
    ->Args({0, 4 << 20})
    ->Args({1, 4 << 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
