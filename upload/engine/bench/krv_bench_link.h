#pragma once
// The remote-call engine's benchmarks: a simulated instrument with its programs and loader on
// a pseudo-terminal, the engine connected to it, and rounds of an engine run beside the same
// library calls made bare, the two taking turns in going first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <vector>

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

namespace ulmar::bench {

using Steady = std::chrono::steady_clock;

inline double SecondsSince(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
}

// An instrument of `kind` on COM3; `prepare` fills its model before it starts.
struct KrvBenchLink {
    explicit KrvBenchLink(int kind, const std::function<void(KrvBenchLink&)>& prepare = {}) {
        std::ofstream(dir.path() + "/ports.ini") << "[Ports]\nCOM3=" << pty.SlavePath() << "\n";
        if (prepare) prepare(*this);
        model.Install(sim);
        programs.Install(sim);
        loader.Install(sim);
        runner.Start();
        host.document = {3, 9600, kind};
        engine.Init(3, 9600, kind, "");
        ok = engine.Connect() == 0;
    }
    ~KrvBenchLink() {
        engine.Disconnect();
        runner.Stop();
    }

    const platform::testing::ScopedTempDir dir{"krv-bench"};
    const platform::testing::ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    platform::ScriptedMessageBoxes boxes;
    test::FakeEngineHost host;
    instrument_sim::PtyPair pty;
    instrument_sim::rpc::RpcInstrument sim;
    instrument_sim::rpc::RpcModel model{dir.path() + "/instrument"};
    instrument_sim::rpc::ProgramModel programs{model};
    instrument_sim::rpc::LoaderModel loader{model, programs};
    instrument_sim::InstrumentRunner runner{pty, sim, 5};
    CKRVDownload engine;
    bool ok = false;
};

// Each benchmark round runs `bare` and `engine` (each true when it went), timed apart; the
// counters give their mean seconds and the middle of the per-round ratios, which a burst of
// load on the machine moves by one round only, and whether that ratio meets the goal of at most
// 1.1.
inline void TimeAgainstBare(benchmark::State& state, const std::function<bool()>& bare,
                            const std::function<bool()>& engine, const char* unit = "_s",
                            double scale = 1) {
    std::vector<double> bare_rounds, engine_rounds;
    auto timed = [](const std::function<bool()>& run, std::vector<double>& rounds) {
        const auto start = Steady::now();
        const bool went = run();
        rounds.push_back(SecondsSince(start));
        return went;
    };
    int round = 0;
    for (auto _ : state) {
        const bool went = round++ % 2 == 0
                              ? timed(bare, bare_rounds) && timed(engine, engine_rounds)
                              : timed(engine, engine_rounds) && timed(bare, bare_rounds);
        if (!went) {
            state.SkipWithError("a run failed");
            return;
        }
    }
    double bare_total = 0, engine_total = 0;
    std::vector<double> ratios;
    for (size_t i = 0; i < bare_rounds.size() && i < engine_rounds.size(); ++i) {
        bare_total += bare_rounds[i];
        engine_total += engine_rounds[i];
        if (bare_rounds[i] > 0) ratios.push_back(engine_rounds[i] / bare_rounds[i]);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    const double rounds = double(std::max<size_t>(1, bare_rounds.size()));
    state.counters[std::string("bare") + unit] = bare_total * scale / rounds;
    state.counters[std::string("engine") + unit] = engine_total * scale / rounds;
    const double ratio = n == 0  ? 0
                         : n % 2 ? ratios[n / 2]
                                 : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    state.counters["engine_over_bare"] = ratio;
    state.counters["goal_met"] = n > 0 && ratio <= 1.1 ? 1 : 0;
}

}  // namespace ulmar::bench
