// The block phase of a K7 firmware transfer over a line paced at 115200 baud, through the
// engine's link to the simulated K7 instrument: how busy the line is from the first frame to
// the last block reply (the goal: at least 95 %). Serial form (2 KiB frames with their CRC) on
// a COM port, and the same frames over the USB connection.
#include <benchmark/benchmark.h>

#include <string>

#include "outside/usb_connection/pordex.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/line_use.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/engine/k7/block_phase.h"
#include "upload/engine/tests/settings_install.h"

namespace {

constexpr size_t kImageBytes = 64 << 10;
constexpr double kGoal = 0.95;

void BM_K7BlockPhaseLineUse(benchmark::State& state) {
    const bool usb = state.range(0) != 0;
    const platform::testing::ScopedTempDir dir("k7-line-use");
    const platform::testing::ScopedEnv windows("SUITE_WINDOWS_DIR", dir.path());
    instrument_sim::PtyPair pty;
    instrument_sim::K7Instrument sim;
    instrument_sim::InstrumentRunner runner(pty, sim, 5);
    runner.SetPacing({true, 8});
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
    config.block_size = ulmar::k7::kSerialBlockSize;
    std::string image(kImageBytes, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 31 + 7);
    const std::string announce =
        ulmar::k7::FormatRequest(ulmar::k7::kImageLength, uint32_t(image.size()));
    const auto byte_time = instrument_sim::ByteTime(pty.Line(), 8);

    double busy = 0;
    int runs = 0;
    for (auto _ : state) {
        // The image announced as the engine does, so the instrument expects block 0.
        std::string reply;
        link.Exchange(announce, &reply, 10000);
        runner.Recorder().Clear();
        const auto out = ulmar::k7::RunBlockPhase(link, image, config);
        if (out.result != ulmar::k7::BlockPhaseResult::Done) {
            state.SkipWithError("block phase failed");
            break;
        }
        const auto chunks = runner.Recorder().Chunks();
        const auto use = instrument_sim::MeasureLineUse(chunks, 0, chunks.size(), byte_time);
        busy += use.Busy();
        ++runs;
        state.counters["bytes_from_pc"] = double(use.from_pc);
        state.counters["bytes_to_pc"] = double(use.to_pc);
    }
    link.CloseLink();
    if (usb) DeletePordexConnection();
    runner.Stop();
    if (runs == 0) return;
    busy /= runs;
    state.counters["line_busy_pct"] = 100 * busy;
    state.counters["goal_pct"] = 100 * kGoal;
    state.counters["meets_goal"] = busy >= kGoal ? 1 : 0;
}
BENCHMARK(BM_K7BlockPhaseLineUse)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("usb")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
