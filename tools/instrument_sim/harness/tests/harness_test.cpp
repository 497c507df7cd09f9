#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/serial_port.h"
#include "platform/testing/trial_clock.h"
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

using Steady = std::chrono::steady_clock;

double MsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Reads until `count` bytes came or the reads time out.
std::string ReadUpTo(SerialPort& port, size_t count) {
    std::string got;
    char buf[256];
    while (got.size() < count) {
        const long n = port.Read(buf, std::min(sizeof buf, count - got.size()));
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    return got;
}

TEST(Harness, PacedBytesTakeTheirWireTimeEachWay) {
    struct Case {
        const char* framing;
        uint8_t data_bits;
        platform::Parity parity;
        platform::StopBits stop;
        int bits;
    };
    const Case cases[] = {
        {"8N1", 8, platform::Parity::None, platform::StopBits::One, 10},
        {"7E2", 7, platform::Parity::Even, platform::StopBits::Two, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framing);
        PtyPair pty;
        ASSERT_TRUE(pty.Ok()) << pty.Error();
        EchoInstrument echo;
        InstrumentRunner runner(pty, echo, 5);
        runner.SetPacing({true, c.data_bits});
        ASSERT_TRUE(runner.Start());
        SerialPort port;
        ASSERT_TRUE(port.Open(pty.SlavePath()));
        platform::SerialLineSettings line;
        line.baud = 9600;
        line.data_bits = c.data_bits;
        line.parity = c.parity;
        line.parity_check = c.parity != platform::Parity::None;
        line.stop_bits = c.stop;
        ASSERT_TRUE(port.SetLine(line));
        SerialTimeouts t;
        t.read_interval_ms = 500;
        t.read_total_constant_ms = 3000;
        port.SetTimeouts(t);

        // 96 bytes take 100 ms at 10 bits a byte, 110 ms at 11; the echo waits until the last
        // one has arrived and comes back as slowly.
        const std::string bytes(96, 'x');
        const double wire_ms = 96.0 * c.bits * 1000 / 9600;
        const auto start = Steady::now();
        ASSERT_EQ(port.Write(bytes), long(bytes.size()));
        const std::string back = ReadUpTo(port, bytes.size());
        const double took = MsSince(start);
        EXPECT_EQ(back, bytes);
        EXPECT_GE(took, 2 * wire_ms - 2);
        // The answer trickles in, and its last byte comes its own wire time after the echo
        // began (when the first bytes from the PC had arrived), never sooner. A late runner
        // hands on at once what is due, so the spread of the chunks alone is no measure. The
        // runner records a chunk after the PC may have read it: stopped, it has recorded all.
        runner.Stop();
        const auto chunks = runner.Recorder().Chunks();
        int64_t answer_start_us = -1, last_us = -1;
        int to_pc_chunks = 0;
        for (const auto& chunk : chunks) {
            if (chunk.direction == Direction::FromPc && answer_start_us < 0)
                answer_start_us = chunk.us;
            if (chunk.direction != Direction::ToPc) continue;
            ++to_pc_chunks;
            last_us = chunk.us;
        }
        EXPECT_GT(to_pc_chunks, 1);
        EXPECT_GE(last_us - answer_start_us, int64_t(wire_ms * 1000) - 2);  // stamps in whole us
    }
}

// The PC writes `ask` and reads what the echo sends back within the reads' time-outs.
std::string Exchange(SerialPort& port, const std::string& ask, size_t expect) {
    if (port.Write(ask) != long(ask.size())) return "<write failed>";
    return ReadUpTo(port, expect);
}

TEST(Harness, ASilentCutLetsTheBytesUpToItThroughAndNoneAfterUntilRestored) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EchoInstrument echo;
    InstrumentRunner runner(pty, echo, 5);
    ASSERT_TRUE(runner.Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.SetTimeouts(ShortReads());
    ASSERT_EQ(Exchange(port, "abcd", 4), "abcd");
    // The runner counts a byte a moment after the PC may have read it.
    for (int i = 0; i < 200 && runner.BytesCrossed() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(runner.BytesCrossed(), 8u);

    // Four bytes more: "efgh" reaches the instrument, two of its echo reach the PC.
    runner.CutAt(runner.BytesCrossed() + 6, LineCut::Silence);
    EXPECT_EQ(Exchange(port, "efgh", 4), "ef");
    EXPECT_TRUE(runner.IsCut());
    EXPECT_EQ(Exchange(port, "ijkl", 4), "");
    EXPECT_EQ(runner.Recorder().FromPc(), "abcdefgh");

    runner.Restore();
    EXPECT_EQ(Exchange(port, "mnop", 4), "mnop");
}

TEST(Harness, AHangUpCutDropsTheDeviceOnceThePcReadWhatArrived) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EchoInstrument echo;
    InstrumentRunner runner(pty, echo, 5);
    ASSERT_TRUE(runner.Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.SetTimeouts(ShortReads());
    runner.CutAt(7, LineCut::HangUp);
    EXPECT_EQ(Exchange(port, "abcd", 4), "abc");
    pollfd p{port.NativeHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 3000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    EXPECT_TRUE(port.HungUp());
}

TEST(Harness, AHookRunsOnceWhenItsByteHasCrossed) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EchoInstrument echo;
    InstrumentRunner runner(pty, echo, 5);
    ASSERT_TRUE(runner.Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.SetTimeouts(ShortReads());
    std::atomic<int> calls{0};
    std::atomic<uint64_t> seen{0};
    runner.AtByte(3, [&] {
        ++calls;
        seen = runner.BytesCrossed();
    });
    EXPECT_EQ(Exchange(port, "ab", 2), "ab");
    EXPECT_EQ(Exchange(port, "cd", 2), "cd");
    EXPECT_EQ(calls, 1);
    EXPECT_GE(seen, 3u);
    // A hook for a byte already passed runs at once.
    runner.AtByte(1, [&] { ++calls; });
    for (int i = 0; i < 100 && calls < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(calls, 2);
}

// Records the rate each piece of the PC's bytes came at.
class RateRecorder : public Instrument {
public:
    std::string OnBytes(std::string_view from_pc, const MasterLine& line) override {
        std::lock_guard lock(mutex);
        pieces.push_back({std::string(from_pc), line.baud});
        return {};
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, uint32_t>> pieces;
};

// The runner's thread held in a hook, as a loaded machine holds it, until released.
struct HeldRunner {
    explicit HeldRunner(InstrumentRunner& runner) {
        runner.AtByte(1, [this] {
            held = true;
            for (int i = 0; i < 5000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    void WaitHeld() const {
        for (int i = 0; i < 5000 && !held; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
};

// A trial clock whose far end is a held simulator: its time stands still while the simulator
// has not read what the PC sent, and the fixed wait before a change of rate lasts until it
// has, so that the request goes at the rate it was sent at.
TEST(Harness, TrialClockWaitsForAFarEndThatGotNoProcessor) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    RateRecorder recorder;
    InstrumentRunner runner(pty, recorder, 5);
    ASSERT_TRUE(runner.Start());
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    platform::SerialLineSettings slow;
    slow.baud = 9600;
    ASSERT_TRUE(port.SetLine(slow));
    platform::testing::TrialClock clock(4);
    clock.SetFarEnd([&runner] { return runner.TookAllFromPc(); });

    HeldRunner hold(runner);
    ASSERT_EQ(port.Write("a"), 1);
    hold.WaitHeld();
    ASSERT_TRUE(hold.held);
    const uint64_t before = clock.NowMs();
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock.NowMs();
    }
    EXPECT_EQ(clock.NowMs(), before);

    ASSERT_EQ(port.Write("rate 19200\r"), 11);
    std::thread releaser([&hold] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold.release = true;
    });
    clock.SleepMs(1000);
    platform::SerialLineSettings fast = slow;
    fast.baud = 19200;
    ASSERT_TRUE(port.SetLine(fast));
    releaser.join();
    for (int i = 0; i < 2000 && !runner.TookAllFromPc(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(recorder.mutex);
    ASSERT_FALSE(recorder.pieces.empty());
    EXPECT_EQ(recorder.pieces.back(), (std::pair<std::string, uint32_t>{"rate 19200\r", 9600}));
    EXPECT_GT(clock.NowMs(), before);
}

// What the PC wrote counts as not yet read by the simulator at once, though the kernel moves it
// to the simulator's side a moment later; once counted, a purge of the PC's port (as a driver
// purges after ending a half line and waiting) no longer drops it. The trial clock's fixed
// wait before that purge ends on this count: bytes it missed were lost on a loaded machine.
TEST(Harness, WhatThePcWroteIsPendingAtOnceAndOutlivesItsPurge) {
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(port.Write("\r\n"), 2);
        ASSERT_EQ(pty.PendingFromPc(), 2u) << "write " << i;
        ASSERT_TRUE(port.Purge(true, true));
        char got[4] = {};
        ASSERT_EQ(::read(pty.MasterFd(), got, sizeof got), 2) << "write " << i;
    }
}

}  // namespace
}  // namespace instrument_sim
