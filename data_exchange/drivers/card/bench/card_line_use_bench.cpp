// A file upload onto a KRV1000's memory card through the real driver over a paced line at
// 38400 baud, the highest rate of the remote-call link: what the upload reaches against what
// the remote-call framing allows (the goal: at least 90 %). The bound is computed from the
// frames themselves: every request and reply of the stretch from the first FIL_Write to the
// answer of the last, each byte its wire time, the instrument answering at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data_exchange/drivers/card/krv1000.h"
#include "data_exchange/drivers/card/tests/card_fixture.h"
#include "platform/message_box.h"
#include "platform/testing/process_roots.h"
#include "tools/instrument_sim/harness/line_use.h"
#include "tools/instrument_sim/rpc/procedure_marks.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 64 << 10;
// The procedure number handed to ProcedureMarks, which supplies the first and last call between
// which the line is measured.
constexpr uint16_t kFileWrite = 7028;
constexpr double kGoal = 0.90;

// Member order matters here. The runner is built from the pseudo-terminal and the marks, and the
// marks from the instrument, so each must be declared after what it refers to. Destruction runs in
// reverse, so the driver goes before the runner and the instrument it talks to.
struct Bench {
    Bench() {
        fs::create_directories(pc);
        instrument.SetBinaryAvailable(true);
        instrument.SetLine({38400, false, false});
        model.Install(instrument);
        marks.Watch(runner.Recorder());
        // The 8 given here is also passed to ByteTime in the benchmark, so the pacing and the
        // computed bound rest on the same figure.
        runner.SetPacing({true, 8});
        travan::testing::RegisterCardInstrument(dir.File("suite"), "KRV1000");
        SETTINGS settings;
        settings.baudRate = "38400";
        settings.dataBits = "8";
        settings.parity = 1;
        settings.stopBits = "1";
        // The chain stops at the first failure, and its order counts: the runner must already be
        // serving the pseudo-terminal when OpenPort and FillTree talk to the instrument.
        ok = pty.Ok() && mapping.Ok() && runner.Start() && driver.OpenPort("COM3", settings) &&
             driver.FillTree(&tree, port);
    }
    // The port is closed while the runner still serves the instrument; stopping the runner first
    // would leave the driver closing against a silent line.
    ~Bench() {
        driver.ClosePort();
        runner.Stop();
    }

    const platform::testing::ProcessRoots roots;
    const platform::testing::ScopedTempDir dir{"card-line-use"};
    const fs::path pc = fs::path(dir.path()) / "pc";
    platform::ScriptedMessageBoxes boxes;
    travan::testing::CardHost host;
    travan::testing::FakeTree tree;
    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument instrument;
    instrument_sim::rpc::RpcModel model{dir.File("instrument")};
    instrument_sim::rpc::ProcedureMarks marks{instrument, kFileWrite};
    instrument_sim::InstrumentRunner runner{pty, marks, 5};
    travan::testing::ScopedPortMapping mapping{"COM3", pty.SlavePath()};
    travan::CKRV1000 driver;
    travan::TreeItem port = tree.InsertItem(nullptr, "COM3", 0, 0x400);
    bool ok = false;
};

void BM_CardUploadAgainstFraming(benchmark::State& state) {
    Bench bench;
    if (!bench.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string source = (bench.pc / "BLOCKS.BIN").string();
    {
        std::string bytes(kFileBytes, '\0');
        // As 7 is odd, the low byte of i * 7 + 3 runs through all 256 values before it repeats, so
        // the upload carries every byte value.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
        std::ofstream(source, std::ios::binary) << bytes;
    }
    const fs::path on_card = bench.model.Card().Root('A') / "BLOCKS.BIN";
    const travan::TreeItem root = bench.tree.FirstChild(bench.port);
    const auto byte_time = instrument_sim::ByteTime(bench.pty.Line(), 8);
    double reached = 0;
    int runs = 0;
    for (auto _ : state) {
        // Each pass starts without the file, or the size check below could be met by the previous
        // pass's copy. The recording and the marks are emptied too, so that the measured stretch
        // belongs to this upload alone.
        fs::remove(on_card);
        bench.runner.Recorder().Clear();
        bench.marks.Reset();
        if (!bench.driver.Transfer(source, 0, bench.tree.ItemPath(root), bench.tree.ItemData(root),
                                   intptr_t(root), 2) ||
            !travan::testing::WaitForWorkerEnd(bench.driver, 600) ||
            bench.driver.LastResult() != travan::kCardDone ||
            fs::file_size(on_card) != kFileBytes) {
            state.SkipWithError("the upload failed");
            return;
        }
        const auto chunks = bench.runner.Recorder().Chunks();
        const auto use = instrument_sim::MeasureLineUse(
            chunks, bench.marks.First(), instrument_sim::AnswerEnd(chunks, bench.marks.Last()),
            byte_time);
        // The share of the elapsed time the line was busy: 18 s of wire time in 20 s gives 0.90,
        // which just meets the goal.
        reached += use.wire_s / use.elapsed_s;
        ++runs;
        // These four counters are overwritten by each pass and end up showing the last one, while
        // percent_of_bound is the mean over the passes.
        state.counters["framing_bound_s"] = use.wire_s;
        state.counters["elapsed_s"] = use.elapsed_s;
        state.counters["bound_KiB_per_s"] = double(kFileBytes) / 1024 / use.wire_s;
        state.counters["reached_KiB_per_s"] = double(kFileBytes) / 1024 / use.elapsed_s;
    }
    // A failed pass returns from the function, so this is reached only with every pass counted in
    // runs.
    reached /= runs;
    state.counters["percent_of_bound"] = 100 * reached;
    state.counters["goal_pct"] = 100 * kGoal;
    state.counters["meets_goal"] = reached >= kGoal ? 1 : 0;
}
BENCHMARK(BM_CardUploadAgainstFraming)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
