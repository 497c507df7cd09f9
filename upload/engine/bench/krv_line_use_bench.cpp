// A 1 MB object (a Tarnbasic application of the 1100 series) through the remote-call engine's
// loader in 450-byte blocks over a paced line at 38400 baud, the highest rate of the remote-call
// link: what the upload reaches against what the remote-call framing allows (the goal: at least 90
// %). The bound is computed from the frames themselves: every request and reply of the stretch from
// the first block to the answer of the last, each byte its wire time, the instrument answering at
// once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/line_use.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/procedure_marks.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/fake_engine_host.h"
#include "upload/engine/tests/upload_files.h"
#include "upload/engine/vocabulary.h"

namespace {

constexpr uint32_t kObjectBytes = 1000000;
constexpr uint16_t kBlockTransfer = 13045;  // LDR_Transfer_1100
constexpr uint32_t kBaud = 38400;
constexpr double kGoal = 0.90;

struct Bench {
    Bench() {
        dir.Write("ports.ini", "[Ports]\nCOM3=" + pty.SlavePath() + "\n");
        model.Set("family", "1100");
        model.Install(sim);
        programs.Install(sim);
        loader.Install(sim);
        loader.SetMemory({64u << 20, 64u << 20, 0});
        sim.SetLine({kBaud, false, false});
        marks.Watch(runner.Recorder());
        runner.SetPacing({true, 8});
        runner.Start();
        host.document = {3, int(kBaud), ulmar::kKindKRV1100};
        engine.Init(3, int(kBaud), ulmar::kKindKRV1100, "");
        ok = engine.Connect() == 0;
    }
    ~Bench() {
        engine.Disconnect();
        runner.Stop();
    }

    const platform::testing::ScopedTempDir dir{"krv-line-use"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    ulmar::test::FakeEngineHost host;
    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument sim;
    instrument_sim::rpc::RpcModel model{dir.path() + "/instrument"};
    instrument_sim::rpc::ProgramModel programs{model};
    instrument_sim::rpc::LoaderModel loader{model, programs};
    instrument_sim::rpc::ProcedureMarks marks{sim, kBlockTransfer};
    instrument_sim::InstrumentRunner runner{pty, marks, 5};
    CKRVDownload engine;
    bool ok = false;
};

std::string Pattern(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char(i * 31 + 7);
    return out;
}

void BM_ObjectUploadAgainstFraming(benchmark::State& state) {
    Bench bench;
    if (!bench.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    // The interpreter a Tarnbasic application of the 1100 series needs, loaded first.
    ulmar::test::Header1100 interpreter{102, 2, 20, 0, "BasicInterpreter"};
    interpreter.words[3] = 3;
    const std::string interpreter_path = ulmar::test::WriteUploadFile(
        bench.dir.path(), "interp.bin",
        ulmar::test::File1100(interpreter, ulmar::test::CRecordHeader(),
                              ulmar::test::CRecords({{"", "run"}})));
    if (bench.engine.UploadObject(interpreter_path) != 0) {
        state.SkipWithError("no interpreter");
        return;
    }
    // The application: 16 bytes before its code, the code, a small second part.
    const std::string code = Pattern(kObjectBytes);
    const std::string second(40, 's');
    const std::string path = ulmar::test::WriteUploadFile(
        bench.dir.path(), "level.bin",
        ulmar::test::File1100(
            {103, 2, 30, 0, "LEVEL"},
            ulmar::test::BasicRecord(16, uint32_t(code.size()), uint32_t(second.size())),
            std::string(16, '\x55') + code + second));
    const auto byte_time = instrument_sim::ByteTime(bench.pty.Line(), 8);
    double reached = 0;
    int runs = 0;
    for (auto _ : state) {
        short handle = 0;
        if (LDR_GetApplHandle(handle, "LEVEL") == 0) LDR_DelPrgm(handle);
        bench.runner.Recorder().Clear();
        bench.marks.Reset();
        const int went = bench.engine.UploadObject(path);
        if (went != 0 || bench.marks.First() == instrument_sim::rpc::ProcedureMarks::kNone) {
            state.SkipWithError("the upload failed");
            return;
        }
        const auto chunks = bench.runner.Recorder().Chunks();
        const auto use = instrument_sim::MeasureLineUse(
            chunks, bench.marks.First(), instrument_sim::AnswerEnd(chunks, bench.marks.Last()),
            byte_time);
        reached += use.wire_s / use.elapsed_s;
        ++runs;
        state.counters["framing_bound_s"] = use.wire_s;
        state.counters["elapsed_s"] = use.elapsed_s;
        state.counters["bytes_from_pc"] = double(use.from_pc);
        state.counters["bytes_to_pc"] = double(use.to_pc);
    }
    reached /= runs;
    state.counters["percent_of_bound"] = 100 * reached;
    state.counters["goal_pct"] = 100 * kGoal;
    state.counters["meets_goal"] = reached >= kGoal ? 1 : 0;
}
BENCHMARK(BM_ObjectUploadAgainstFraming)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
