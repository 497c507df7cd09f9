#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <string>

#include "platform/serial_port.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace instrument_sim {
namespace {

using platform::SerialPort;
using platform::SerialTimeouts;

SerialTimeouts ShortReads() {
    SerialTimeouts t;
    t.read_interval_ms = 50;
    t.read_total_constant_ms = 500;
    return t;
}

// Answers only at its own line settings, as protocol simulators do.
class PickyInstrument : public Instrument {
public:
    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override {
        if (line.baud != 19200 || !line.parity_check || line.parity_odd) return {};
        return "<" + std::string(from_pc) + ">";
    }
};

TEST(Harness, EchoThroughTheRealSerialPortIsRecordedBothWays) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EchoInstrument echo;
    InstrumentRunner runner(pty, echo);
    ASSERT_TRUE(runner.Start());

    SerialPort port;
    std::string error;
    ASSERT_TRUE(port.Open(pty.SlavePath(), &error)) << error;
    port.SetTimeouts(ShortReads());
    const std::string bytes("GET/M/WI11\r\n\x00\xff", 14);
    ASSERT_EQ(port.Write(bytes), long(bytes.size()));
    std::string back(bytes.size(), '\0');
    ASSERT_EQ(port.Read(back.data(), back.size()), long(bytes.size()));
    EXPECT_EQ(back, bytes);

    runner.Stop();
    EXPECT_EQ(runner.Recorder().FromPc(), bytes);
    EXPECT_EQ(runner.Recorder().ToPc(), bytes);
    const auto chunks = runner.Recorder().Chunks();
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().direction, Direction::FromPc);
    for (size_t i = 1; i < chunks.size(); ++i) EXPECT_GE(chunks[i].ms, chunks[i - 1].ms);
}

TEST(Harness, SimulatorSeesTheLineSettingsThePcSet) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    PickyInstrument picky;
    InstrumentRunner runner(pty, picky);
    ASSERT_TRUE(runner.Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.SetTimeouts(ShortReads());
    char buf[8] = {};

    platform::SerialLineSettings wrong;
    wrong.baud = 9600;
    ASSERT_TRUE(port.SetLine(wrong));
    ASSERT_EQ(port.Write("a"), 1);
    EXPECT_EQ(port.Read(buf, 3), 0);  // silent at the wrong settings

    platform::SerialLineSettings right;
    right.baud = 19200;
    right.data_bits = 7;
    right.parity = platform::Parity::Even;
    right.parity_check = true;
    right.stop_bits = platform::StopBits::Two;
    ASSERT_TRUE(port.SetLine(right));
    EXPECT_EQ(pty.Line(), (MasterLine{19200, true, true, false}));
    ASSERT_EQ(port.Write("b"), 1);
    ASSERT_EQ(port.Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "<b>");
}

TEST(Harness, InjectedBytesReachThePcAndStopJoinsAnIdleRunner) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EchoInstrument echo;
    auto runner = std::make_unique<InstrumentRunner>(pty, echo);
    ASSERT_TRUE(runner->Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.SetTimeouts(ShortReads());
    runner->Send("\x1a");
    char c = 0;
    ASSERT_EQ(port.Read(&c, 1), 1);
    EXPECT_EQ(c, '\x1a');
    EXPECT_EQ(runner->Recorder().ToPc(), "\x1a");
    runner.reset();  // joins; a hang here fails the test by its time-out

    // The port can be closed and opened again while the pair lives.
    port.Close();
    EXPECT_TRUE(port.Open(pty.SlavePath()));
}

// Answers once, then hangs up, as an instrument unplugged in the middle of a transfer.
class HangingUpInstrument : public Instrument {
public:
    std::string OnBytes(std::string_view from_pc, const MasterLine&) override {
        answered_ = true;
        return "last:" + std::string(from_pc);
    }
    bool HangUpNow() override { return answered_; }

private:
    std::atomic<bool> answered_{false};
};

TEST(Harness, HangUpDeliversWhatWentOutThenDropsTheLine) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    HangingUpInstrument instrument;
    InstrumentRunner runner(pty, instrument);
    ASSERT_TRUE(runner.Start());
    EXPECT_FALSE(pty.SlaveOpenElsewhere());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    EXPECT_TRUE(pty.SlaveOpenElsewhere());
    port.SetTimeouts(ShortReads());
    ASSERT_EQ(port.Write("x"), 1);
    char buf[8] = {};
    ASSERT_EQ(port.Read(buf, 6), 6);
    EXPECT_EQ(std::string(buf, 6), "last:x");
    // Then the line is gone: the descriptor reports the hang-up.
    pollfd p{port.NativeHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    port.Close();
    EXPECT_FALSE(pty.SlaveOpenElsewhere());
}

}  // namespace
}  // namespace instrument_sim
