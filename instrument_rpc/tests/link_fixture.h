#pragma once
// A connected link for tests: a pseudo-terminal pair with the simulated instrument on its far
// end, ports.ini mapping COM3 to the slave, scripted message boxes, and a clock on which every
// fixed wait costs nothing while time-outs pass five times faster than real time.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "instrument_rpc/garvik107.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/testing/scaled_clock.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace rpc_test {

// Fixed waits cost nothing; time-outs pass five times faster than real time.
class ScaledClock : public platform::testing::ScaledClock {
public:
    static constexpr int kFactor = 5;
    ScaledClock() : platform::testing::ScaledClock(kFactor) {}
};

constexpr COM_PORT kPort = 2;  // COM3

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        std::ofstream(dir_ / "ports.ini")
            << "[Ports]\nCOM3=" << pty_.SlavePath() << "\nCOM4=/nonexistent/serial\n";
        ASSERT_TRUE(runner_.Start());
        COM_Init();
        COM_ShowDialogs(FALSE);
    }
    void TearDown() override {
        COM_End();
        runner_.Stop();
    }
    // Opens COM3 at 9600 and finds the simulator; ASCII unless `binary`.
    void Connect(bool binary = false, short retries = 0) {
        sim_.SetBinaryAvailable(binary);
        COM_BAUD_RATE baud = COM_BAUD_9600;
        ASSERT_EQ(COM_OpenConnection(kPort, baud, retries), 0);
        COM_FORMAT format;
        COM_GetComFormat(format);
        ASSERT_EQ(format, binary ? COM_BINARY : COM_ASCII);
        sim_.ClearLog();
        runner_.Recorder().Clear();
    }
    std::string FromPc() const { return runner_.Recorder().FromPc(); }

    ScaledClock clock_;
    platform::ScopedClock scoped_clock_{clock_};
    platform::ScriptedMessageBoxes boxes_;
    instrument_sim::PtyPair pty_;
    instrument_sim::rpc::RpcInstrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_, 5};
    const platform::testing::ScopedTempDir tmp_{"rpc"};
    const std::filesystem::path dir_ = tmp_.path();
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
};

}  // namespace rpc_test
