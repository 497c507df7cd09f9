#pragma once
// The remote-call engine against the simulated instrument: a pseudo-terminal pair whose slave
// ports.ini names COM3 (COM4 names no device), the instrument's model with its programs,
// languages, memory and loader in a folder of the test's own, the fake engine host (document on
// COM3), scripted boxes, and the scaled clock (fixed waits cost nothing, time-outs pass five times
// faster).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instrument_rpc/garvik107.h"
#include "platform/message_box.h"
#include "platform/testing/scaled_clock.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/loader.h"
#include "tools/instrument_sim/rpc/model.h"
#include "tools/instrument_sim/rpc/programs.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"
#include "upload/engine/tests/fake_engine_host.h"

namespace ulmar::test {

class KrvEngineTest : public ::testing::Test {
protected:
    using ProgramModel = instrument_sim::rpc::ProgramModel;

    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        std::ofstream(dir_ / "ports.ini")
            << "[Ports]\nCOM3=" << pty_.SlavePath() << "\nCOM4=/nonexistent/serial\n";
        model_.Install(sim_);
        programs_.Install(sim_);
        loader_.Install(sim_);
        ASSERT_TRUE(runner_.Start());
    }
    void TearDown() override {
        COM_CloseConnection();
        COM_End();
        runner_.Stop();
    }

    // The procedure numbers the instrument received, in order.
    std::vector<uint16_t> Numbers() const {
        std::vector<uint16_t> out;
        for (const auto& request : sim_.Requests()) out.push_back(request.number);
        return out;
    }
    int Count(uint16_t number) const {
        int n = 0;
        for (uint16_t received : Numbers()) n += received == number;
        return n;
    }
    // "name V r.v" programs in the first slots, with their language slots.
    void LoadPrograms(const std::vector<ProgramModel::Program>& programs) {
        for (size_t slot = 0; slot < programs.size(); ++slot)
            programs_.SetProgram(int(slot), programs[slot]);
    }
    std::vector<std::string> ProgramNames() const {
        std::vector<std::string> names;
        for (const auto& [slot, program] : programs_.Programs()) names.push_back(program.name);
        return names;
    }
    std::vector<std::string> BoxCaptions() const {
        std::vector<std::string> out;
        for (const auto& box : boxes_.Shown()) out.push_back(box.caption);
        return out;
    }

    platform::testing::ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    FakeEngineHost host_;
    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    const platform::testing::ScopedTempDir tmp_{"krv"};
    const std::filesystem::path dir_ = tmp_.path();
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    instrument_sim::rpc::RpcModel model_{dir_ / "instrument"};
    ProgramModel programs_{model_};
    instrument_sim::rpc::LoaderModel loader_{model_, programs_};
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
};

}  // namespace ulmar::test
