// Uploads of the remote-call engine against the simulated instrument on a pseudo-terminal, each
// beside the same library calls made bare, timed in turn in one run (the goal: at most 1.1
// times): a 1 MB Tarnbasic application through the loader in 450-byte blocks, and system
// software as S-record lines through the system loader.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/engine/krv_download.h"
#include "upload/engine/tests/fake_engine_host.h"
#include "upload/engine/tests/upload_files.h"
#include "upload/engine/vocabulary.h"

namespace {

using Steady = std::chrono::steady_clock;
using instrument_sim::rpc::LoaderModel;

constexpr uint32_t kObjectBytes = 1 << 20;

// The middle of the per-round ratios: a burst of load on the machine moves one round, not the
// figure.
double MedianRatio(const std::vector<double>& engine, const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (size_t i = 0; i < engine.size() && i < bare.size(); ++i)
        if (bare[i] > 0) ratios.push_back(engine[i] / bare[i]);
    if (ratios.empty()) return 0;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

double SecondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

std::string Pattern(size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char(i * 31 + 7);
    return out;
}

// A KRV1000 with room for the object, connected through the engine.
struct Link {
    Link() {
        std::ofstream(dir.path() + "/ports.ini") << "[Ports]\nCOM3=" << pty.SlavePath() << "\n";
        model.Install(sim);
        programs.Install(sim);
        loader.Install(sim);
        runner.Start();
        host.document = {3, 9600, ulmar::kKindKRV1000};
        engine.Init(3, 9600, ulmar::kKindKRV1000, "");
        ok = engine.Connect() == 0;
    }
    ~Link() {
        engine.Disconnect();
        runner.Stop();
    }
    void MakeRoom() { loader.SetMemory({64u << 20, 64u << 20, 0}); }

    const platform::testing::ScopedTempDir dir{"krv-upload-bench"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    ulmar::test::FakeEngineHost host;
    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument sim;
    instrument_sim::rpc::RpcModel model{dir.path() + "/instrument"};
    instrument_sim::rpc::ProgramModel programs{model};
    LoaderModel loader{model, programs};
    instrument_sim::InstrumentRunner runner{pty, sim, 5};
    CKRVDownload engine;
    bool ok = false;
};

void ObjectAgainstBareBlocks(benchmark::State& state) {
    Link link;
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string code = Pattern(kObjectBytes);
    const std::string path = ulmar::test::WriteUploadFile(
        link.dir.path(), "level.bin",
        ulmar::test::ClassicFile({3, 2, 20, "LEVEL"}, ulmar::test::BasicRecord(0, kObjectBytes, 0),
                                 code));
    LDR_GEN_OBJ_TY header{};
    header.object_type = 3;
    header.a = 2;
    header.b = 20;
    std::strcpy(header.name, "BARE");
    header.v[1] = kObjectBytes;
    LDR_OBJ_BASIC_TY record{};
    record.v[1] = kObjectBytes;
    // The previous round's program goes before each timed upload, so that both upload into
    // the same instrument; the two take turns in going first.
    double bare = 0, engine = 0;
    std::vector<double> bare_rounds, engine_rounds;
    auto clear = [&link](const char* name) {
        short handle = 0;
        if (LDR_GetApplHandle(handle, name) == 0) LDR_DelPrgm(handle);
        link.MakeRoom();
        link.host.log.clear();
    };
    auto run_bare = [&]() {
        clear("BARE");
        COM_SetComFormat(COM_ASCII);  // as the engine sends objects of the classic family
        const auto start = Steady::now();
        bool sent = LDR_OpenTransfer(header, record) == 0;
        for (uint32_t at = 0; sent && at < kObjectBytes; at += 450) {
            LDR_BUFFER block{};
            block.count = uint16_t(std::min<uint32_t>(450, kObjectBytes - at));
            std::memcpy(block.data, code.data() + at, block.count);
            sent = LDR_Transfer(block, 0, LDR_MEMORY_TY(1)) == 0;
        }
        sent = sent && LDR_CloseTransfer() == 0;
        bare_rounds.push_back(SecondsSince(start));
        bare += bare_rounds.back();
        return sent;
    };
    auto run_engine = [&]() {
        clear("LEVEL");
        const auto start = Steady::now();
        const bool sent = link.engine.UploadObject(path) == 0;
        engine_rounds.push_back(SecondsSince(start));
        engine += engine_rounds.back();
        return sent;
    };
    int round = 0;
    for (auto _ : state) {
        const bool first_bare = round++ % 2 == 0;
        const bool sent = first_bare ? run_bare() && run_engine() : run_engine() && run_bare();
        if (!sent) {
            state.SkipWithError("an upload failed");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["bare_s"] = bare / n;
    state.counters["engine_s"] = engine / n;
    state.counters["engine_over_bare"] = MedianRatio(engine_rounds, bare_rounds);
}
BENCHMARK(ObjectAgainstBareBlocks)->Iterations(9)->UseRealTime()->Unit(benchmark::kSecond);

void SystemLinesAgainstBareSldr(benchmark::State& state) {
    Link link;
    if (!link.ok) {
        state.SkipWithError("no instrument");
        return;
    }
    const std::string body = ulmar::test::SRecordBody(Pattern(256 * 1024), 0x10000, "KRV 2.20");
    const std::string path = ulmar::test::WriteUploadFile(
        link.dir.path(), "system.bin", ulmar::test::SystemFirmwareFile(6, 2, 20, "SYSTEM", body));
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    ulmar::CDlInfoObject object;
    ulmar::CSRecord file;
    // The system loader, open at 19200 baud.
    LDR_StartSLDR();
    COM_CloseConnection();
    COM_BAUD_RATE baud = COM_BAUD_19200;
    COM_OpenConnection(2, baud, 0);
    if (object.Load(path) != 0 || !file.Open(path) || SLDR_OpenTransfer() != 0) {
        state.SkipWithError("no system loader");
        return;
    }
    double bare = 0, engine = 0;
    std::vector<double> bare_rounds, engine_rounds;
    auto run_bare = [&]() {
        const auto start = Steady::now();
        bool sent = true;
        for (const std::string& line : lines) sent = sent && SLDR_Transfer(line.c_str()) == 0;
        bare_rounds.push_back(SecondsSince(start));
        bare += bare_rounds.back();
        return sent;
    };
    auto run_engine = [&]() {
        link.host.log.clear();
        const auto start = Steady::now();
        const bool sent =
            link.engine.SendSystemFirmwareLines(object, file, file.GetFileLength()) == 6;
        engine_rounds.push_back(SecondsSince(start));
        engine += engine_rounds.back();
        return sent;
    };
    int round = 0;
    for (auto _ : state) {
        const bool first_bare = round++ % 2 == 0;
        const bool sent = first_bare ? run_bare() && run_engine() : run_engine() && run_bare();
        if (!sent) {
            state.SkipWithError("the lines failed");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["lines"] = double(lines.size());
    state.counters["bare_s"] = bare / n;
    state.counters["engine_s"] = engine / n;
    state.counters["engine_over_bare"] = MedianRatio(engine_rounds, bare_rounds);
}
BENCHMARK(SystemLinesAgainstBareSldr)->Iterations(9)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
