#pragma once
// A connected link for tests: a pseudo-terminal pair with the simulated instrument on its far
// end, ports.ini mapping COM3 to the slave, scripted message boxes, and a clock on which every
// fixed wait costs nothing while time-outs pass five times faster than real time.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "instrument_rpc/garvik107.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"
#include "tools/instrument_sim/rpc/rpc_instrument.h"

namespace rpc_test {

class ScaledClock : public platform::Clock {
public:
    uint64_t NowMs() override {
        auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
        return 1000 + static_cast<uint64_t>(real) * kFactor + slept_;
    }
    // A fixed wait lets the far end work a moment (real time scaled down, at most 20 ms).
    void SleepMs(uint32_t ms) override {
        slept_ += ms;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<uint32_t>(ms / kFactor, 20)));
    }
    uint64_t Slept() const { return slept_; }
    static constexpr int kFactor = 5;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    uint64_t slept_ = 0;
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
