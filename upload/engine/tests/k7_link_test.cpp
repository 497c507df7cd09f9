#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include "outside/usb_connection/pordex.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/k7/k7_instrument.h"
#include "upload/engine/k7/block_phase.h"
#include "upload/engine/k7/k7_link.h"
#include "upload/engine/k7/k7_protocol.h"
#include "upload/engine/tests/settings_install.h"

namespace ulmar::k7 {
namespace {

using platform::testing::ScopedEnv;
using platform::testing::ScopedTempDir;

using instrument_sim::K7Instrument;
using Fault = K7Instrument::Fault;

// Real time, sped up: a time limit of 10 s passes in half a second of waiting, so a lost
// reply costs the test little while the exchange still waits on the real device.
class FastClock : public platform::Clock {
public:
    static constexpr int kFactor = 20;
    uint64_t NowMs() override {
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count()) *
               kFactor;
    }
    void SleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ms) * 1000 / kFactor));
    }
};

std::string RandomImage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string image(size, '\0');
    for (auto& c : image) c = char(rng());
    return image;
}

// Opens the port as the engine does: the instrument's settings come from the settings store.
int OpenCom(K7Link& link, int port_index, const SETTINGS& settings, uint32_t baud) {
    if (!test::StoreInstrumentSettings(settings)) return -1;
    return link.OpenComPort(port_index, test::kTestInstrument, baud);
}

enum class Transport { Com, Usb };

// The simulated instrument on a pseudo-terminal that ports.ini names as COM3 and as USB.
class K7LinkTest : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        dir_.Write("ports.ini",
                   "[Ports]\r\nCOM3=" + pty_.SlavePath() + "\r\nUSB=" + pty_.SlavePath() + "\r\n");
        ASSERT_TRUE(runner_.Start());
        link_.SetCancelSource(&cancel_, &abort_);
        if (GetParam() == Transport::Usb) {
            link_.SetUsb(true);
            ASSERT_NE(CreatePordexConnection(), 0);
            link_.SetConnected(true);
        } else {
            link_.SetUsb(false);
            SETTINGS settings;
            settings.baudRate = "115200";
            ASSERT_EQ(OpenCom(link_, 2, settings, 115200), 0);
        }
    }
    void TearDown() override { link_.CloseLink(); }

    uint32_t BlockSize() const {
        return GetParam() == Transport::Usb ? kUsbBlockSize : kSerialBlockSize;
    }
    BlockPhaseConfig Config() const {
        BlockPhaseConfig c;
        c.block_size = BlockSize();
        return c;
    }
    std::string LogText() const { return platform::ReadFile(dir_.File("ulmar.log")).value_or(""); }
    const char* ReadTimeoutLine() const {
        return GetParam() == Transport::Usb ? "ReadPordexDataPackage() timeout"
                                            : "ReadFile() timeout";
    }
    // The simulator's state once `ready` holds of it: it reads the line on its own thread, so
    // a frame the link has written may still be on its way. Bounded in real time.
    K7Instrument::State SnapshotWhen(const std::function<bool(const K7Instrument::State&)>& ready) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        K7Instrument::State state = sim_.Snapshot();
        while (!ready(state) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state = sim_.Snapshot();
        }
        return state;
    }
    // Three blocks: the last one only partly image.
    std::string Image() const { return RandomImage(BlockSize() * 2 + BlockSize() / 3, 11); }

    FastClock fast_clock_;
    const ScopedTempDir dir_;
    const ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    instrument_sim::PtyPair pty_;
    K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
    platform::Event cancel_{platform::Event::Reset::Auto};
    std::atomic<bool> abort_{false};
    K7Link link_{TransferLog(dir_.File("ulmar.log"))};
};

TEST_P(K7LinkTest, RequestsAndReplies) {
    std::string reply;
    ASSERT_EQ(link_.Exchange(FormatRequest(kImageLength, 300000u), &reply, 10000), 1);
    int code = -5;
    EXPECT_TRUE(ParseReply(reply, &code));
    EXPECT_EQ(code, 0);
    // Over a serial port the end mark is cut; over USB CR LF stays.
    EXPECT_EQ(reply, GetParam() == Transport::Usb ? "%K7P,30001,0:0\r\n" : "%K7P,30001,0:0");
    sim_.QueueReplyCodes(kOpen, {kLowBattery});
    ASSERT_EQ(link_.Exchange(FormatRequest(kOpen), &reply, 10000), 1);
    EXPECT_FALSE(ParseReply(reply, &code));
    EXPECT_EQ(code, kLowBattery);
    EXPECT_EQ(sim_.Snapshot().args.at(kImageLength), "300000");

    // A request whose first byte is 0 sends nothing and succeeds.
    const size_t sent = runner_.Recorder().FromPc().size();
    EXPECT_EQ(link_.Exchange(std::string_view("\0abc", 4), &reply, 10000), 1);
    EXPECT_EQ(runner_.Recorder().FromPc().size(), sent);
}

TEST_P(K7LinkTest, ImageArrivesWhole) {
    const std::string image = Image();
    std::string reply;
    ASSERT_EQ(link_.Exchange(FormatRequest(kImageLength, uint32_t(image.size())), &reply, 10000),
              1);
    std::vector<std::pair<int, uint64_t>> frames;
    BlockPhaseHooks hooks;
    hooks.on_frame = [&](int block, uint64_t end) { frames.emplace_back(block, end); };
    ASSERT_EQ(RunBlockPhase(link_, image, Config(), hooks).result, BlockPhaseResult::Done);
    const uint64_t b = BlockSize();
    EXPECT_EQ(frames, (std::vector<std::pair<int, uint64_t>>{{0, b}, {1, 2 * b}, {2, 3 * b}}));
    const auto state = sim_.Snapshot();
    EXPECT_EQ(state.frame_blocks, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(state.image_complete);
    EXPECT_TRUE(state.image == image);
}

TEST_P(K7LinkTest, CorruptedBlockIsSentAgain) {
    platform::ScopedClock clock(fast_clock_);
    const std::string image = Image();
    std::string reply;
    ASSERT_EQ(link_.Exchange(FormatRequest(kImageLength, uint32_t(image.size())), &reply, 10000),
              1);
    sim_.CorruptIncomingFrame(1);
    const BlockPhaseOutcome out = RunBlockPhase(link_, image, Config());
    EXPECT_EQ(out.result, BlockPhaseResult::Done);
    const auto state = sim_.Snapshot();
    EXPECT_EQ(state.bad_crc_frames, std::vector<int>{1});
    EXPECT_EQ(state.frame_blocks, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_TRUE(state.image == image);
}

TEST_P(K7LinkTest, LostReplyEndsThePhaseByTimeOut) {
    platform::ScopedClock clock(fast_clock_);
    sim_.FaultFrameReply(1, Fault::Drop);
    const BlockPhaseOutcome out = RunBlockPhase(link_, Image(), Config(), {}, &abort_);
    EXPECT_EQ(out.result, BlockPhaseResult::Failed);
    EXPECT_TRUE(out.no_reply);
    EXPECT_EQ(out.block, 1);
    EXPECT_EQ(out.frame.substr(0, 22), "%K7Q,30000,0:00000001,");
    EXPECT_NE(LogText().find(ReadTimeoutLine()), std::string::npos) << LogText();
    EXPECT_FALSE(abort_);
}

// Under the fake clock a reply that never comes ends the exchange at once by its time limit,
// taken from the clock; a hang here is caught by the test's time limit.
TEST_P(K7LinkTest, UnansweredExchangeEndsAtOnceUnderTheFakeClock) {
    platform::FakeClock fake(0);
    platform::ScopedClock clock(fake);
    sim_.FaultRequestReply(kImageLength, Fault::Drop);
    std::string reply = "old";
    EXPECT_EQ(link_.Exchange(FormatRequest(kImageLength, 300000u), &reply, 10000), 0);
    EXPECT_EQ(reply, "");
    EXPECT_GE(fake.NowMs(), 10000u);
    EXPECT_NE(LogText().find(ReadTimeoutLine()), std::string::npos) << LogText();
}

TEST_P(K7LinkTest, CancelInTheMiddle) {
    platform::ScopedClock clock(fast_clock_);
    sim_.FaultFrameReply(1, Fault::Drop);  // the instrument is slow to answer block 1
    // The cancel comes while the exchange of block 1 waits for its reply.
    std::thread canceller;
    BlockPhaseHooks hooks;
    hooks.on_frame = [&](int block, uint64_t) {
        if (block != 1) return;
        canceller = std::thread([&] {
            SnapshotWhen([](const auto& s) { return s.frame_blocks.size() >= 2; });
            cancel_.Set();
        });
    };
    const BlockPhaseOutcome out = RunBlockPhase(link_, Image(), Config(), hooks, &abort_);
    canceller.join();
    EXPECT_EQ(out.result, BlockPhaseResult::Cancelled);
    EXPECT_TRUE(abort_);
    EXPECT_FALSE(cancel_.IsSet());  // seeing the cancel consumed it
    const auto state = SnapshotWhen([](const auto& s) { return s.frame_blocks.size() >= 2; });
    EXPECT_EQ(state.frame_blocks, (std::vector<int>{0, 1}));
    const std::string log = LogText();
    EXPECT_NE(log.find("trans thread has been killed"), std::string::npos) << log;
    EXPECT_EQ(log.find(ReadTimeoutLine()), std::string::npos) << log;
}

TEST_P(K7LinkTest, RepliesThatSteerTheBlocks) {
    platform::ScopedClock clock(fast_clock_);
    const std::string image = Image();
    struct Case {
        const char* what;
        std::function<void(K7Instrument&)> script;
        BlockPhaseResult result;
        std::vector<int> frames;
        int code;
    } cases[] = {
        {"jump to the block named",
         [](K7Instrument& s) { s.ScriptFrameReply(0, 0, 2); },
         BlockPhaseResult::Done,
         {0, 2},
         0},
        {"29959 starts again with block 0",
         [](K7Instrument& s) { s.ScriptFrameReply(2, kRestartImage); },
         BlockPhaseResult::Done,
         {0, 1, 2, 0, 1, 2},
         0},
        {"resend code on the last block",
         [](K7Instrument& s) { s.ScriptFrameReply(2, 29954, 2); },
         BlockPhaseResult::Done,
         {0, 1, 2, 2},
         0},
        {"other code ends the phase",
         [](K7Instrument& s) { s.ScriptFrameReply(1, kLowBattery); },
         BlockPhaseResult::Failed,
         {0, 1},
         kLowBattery},
        {"corrupted reply",
         [](K7Instrument& s) { s.FaultFrameReply(0, Fault::Corrupt); },
         BlockPhaseResult::Failed,
         {0},
         kNoTag},
        {"repeated reply",
         [](K7Instrument& s) { s.FaultFrameReply(0, Fault::Repeat); },
         BlockPhaseResult::Done,
         {0, 1, 2},
         0},
        {"a block beyond the image",
         [](K7Instrument& s) { s.ScriptFrameReply(0, 0, 3); },
         BlockPhaseResult::Failed,
         {0},
         0},
        {"a negative block",
         [](K7Instrument& s) { s.ScriptFrameReply(0, kIdError, -7); },
         BlockPhaseResult::Failed,
         {0},
         kIdError},
    };
    for (auto& c : cases) {
        K7Instrument sim;
        instrument_sim::PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        c.script(sim);
        instrument_sim::InstrumentRunner runner(pty, sim);
        ASSERT_TRUE(runner.Start());
        dir_.Write("ports.ini",
                   "[Ports]\r\nCOM3=" + pty.SlavePath() + "\r\nUSB=" + pty.SlavePath() + "\r\n");
        K7Link link(TransferLog(dir_.File("case.log")));
        link.SetUsb(GetParam() == Transport::Usb);
        if (link.IsUsb()) {
            DeletePordexConnection();
            ASSERT_NE(CreatePordexConnection(), 0);
        } else {
            SETTINGS settings;
            ASSERT_EQ(OpenCom(link, 2, settings, 9600), 0);
        }
        const BlockPhaseOutcome out = RunBlockPhase(link, image, Config());
        EXPECT_EQ(out.result, c.result) << c.what;
        EXPECT_EQ(out.code, c.code) << c.what;
        EXPECT_EQ(sim.Snapshot().frame_blocks, c.frames) << c.what;
        link.CloseLink();
    }
}

TEST_P(K7LinkTest, BlockAskedForTooOftenEndsThePhase) {
    platform::ScopedClock clock(fast_clock_);
    // Eleven replies in a row name block 1: ten repeats.
    for (int frame = 1; frame <= 10; ++frame) sim_.ScriptFrameReply(frame, kTransferTimeout, 1);
    BlockPhaseOutcome out = RunBlockPhase(link_, Image(), Config());
    EXPECT_EQ(out.result, BlockPhaseResult::Failed);
    EXPECT_TRUE(out.repeats);
    EXPECT_EQ(sim_.Snapshot().frame_blocks.size(), 11u);
    EXPECT_NE(LogText().find("Block ID =        1 retran over max times"), std::string::npos)
        << LogText();
}

TEST_P(K7LinkTest, EchoIsNoAnswer) {
    platform::ScopedClock clock(fast_clock_);
    sim_.SetEcho(true);
    std::string reply = "stale";
    EXPECT_EQ(link_.Exchange(FormatRequest(kOpen), &reply, 10000), 0);
    EXPECT_NE(LogText().find("written bytes == received bytes"), std::string::npos);
    // A frame looped back is no answer either (it is longer than any reply).
    EXPECT_EQ(RunBlockPhase(link_, Image(), Config()).result, BlockPhaseResult::Failed);
}

TEST_P(K7LinkTest, OverlongReplyNeverCompletes) {
    platform::ScopedClock clock(fast_clock_);
    sim_.SetIdentification(std::string(70, 'V'));
    std::string reply;
    EXPECT_EQ(link_.Exchange("%K7Q,5004:\r\n", &reply, 3000), 0);
    EXPECT_NE(LogText().find(ReadTimeoutLine()), std::string::npos);
}

TEST_P(K7LinkTest, WakeUp) {
    EXPECT_EQ(link_.WakeUp(), 1);
    EXPECT_EQ(sim_.Snapshot().wake_ups, 3);
    EXPECT_TRUE(link_.IsConnected());
    sim_.SetEcho(true);
    EXPECT_EQ(link_.WakeUp(), 0);
    EXPECT_FALSE(link_.IsConnected());  // a failed wake-up closes the link
}

// The serial side alone: opening the port with the instrument's settings, end marks, the
// missing port and the 4-digit frames of the boot loader.
class K7SerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        dir_.Write("ports.ini", "[Ports]\r\nCOM12=" + pty_.SlavePath() + "\r\n");
        ASSERT_TRUE(runner_.Start());
        link_.SetUsb(false);
    }
    const ScopedTempDir dir_;
    const ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    instrument_sim::PtyPair pty_;
    K7Instrument sim_;
    instrument_sim::InstrumentRunner runner_{pty_, sim_};
    K7Link link_{TransferLog(dir_.File("ulmar.log"))};
};

TEST(K7LineSettings, Mapping) {
    struct Case {
        const char* baud;
        const char* end_mark;
        bool ok;
    } cases[] = {{"115200", "CRLF", true}, {"38400", "CR", true}, {"2400", "CRLF", true},
                 {"57600", "CRLF", false}, {"9600", "LF", false}, {"9600 ", "CRLF", false}};
    for (const auto& c : cases) {
        SETTINGS r;
        r.baudRate = c.baud;
        r.endMark = c.end_mark;
        EXPECT_EQ(ApplyLineSettings(r).ok, c.ok) << c.baud << " " << c.end_mark;
    }
    SETTINGS r;
    r.parity = 3;
    r.stopBits = "1.5";
    r.dataBits = "8";
    r.endMark = "CR";
    const MappedLineSettings m = ApplyLineSettings(r);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.line.parity, platform::Parity::Odd);
    EXPECT_EQ(m.line.stop_bits, platform::StopBits::OnePointFive);
    EXPECT_EQ(m.line.data_bits, 8);
    EXPECT_EQ(m.end_mark, "\r");
    r.parity = 7;  // not one of the three: no parity
    r.stopBits = "3";
    EXPECT_EQ(ApplyLineSettings(r).line.parity, platform::Parity::None);
    EXPECT_EQ(ApplyLineSettings(r).line.stop_bits, platform::StopBits::One);
    EXPECT_EQ(ComPortName(11), "COM12");
    EXPECT_EQ(ComPortName(8), "COM9");
}

TEST_F(K7SerialTest, OpensWithTheDocumentBaudRateAndTheInstrumentsFraming) {
    SETTINGS settings;
    settings.baudRate = "9600";  // the settings' rate is checked; the document's is set
    settings.stopBits = "2";
    settings.parity = 2;
    ASSERT_EQ(OpenCom(link_, 11, settings, 38400), 0);
    EXPECT_TRUE(link_.IsConnected());
    EXPECT_EQ(pty_.Line().baud, 38400u);
    EXPECT_TRUE(pty_.Line().two_stop_bits);
    EXPECT_EQ(link_.Port().Timeouts().read_interval_ms, 5u);
    EXPECT_EQ(link_.Port().Timeouts().read_total_constant_ms, 100u);
    link_.CloseLink();
    EXPECT_FALSE(link_.IsConnected());
    EXPECT_FALSE(link_.Port().IsOpen());

    settings.baudRate = "57600";
    EXPECT_EQ(OpenCom(link_, 11, settings, 38400), 8);
    settings.baudRate = "9600";
    EXPECT_EQ(OpenCom(link_, 3, settings, 38400), 8);  // COM4 is not mapped to a device
    EXPECT_FALSE(link_.IsConnected());

    // An instrument the store does not know keeps the record's defaults: CR LF, 7 data bits.
    ASSERT_EQ(link_.OpenComPort(11, "VK99", 9600), 0);
    EXPECT_EQ(link_.EndMark(), "\r\n");
}

TEST_F(K7SerialTest, EndMarkCr) {
    SETTINGS settings;
    settings.endMark = "CR";
    ASSERT_EQ(OpenCom(link_, 11, settings, 9600), 0);
    std::string reply;
    ASSERT_EQ(link_.Exchange(FormatRequest(kOpen), &reply, 10000), 1);
    EXPECT_EQ(reply, "%K7P,30005,0:0\r");  // one character cut: the CR stays
    int code = -5;
    EXPECT_TRUE(ParseReply(reply, &code));
}

TEST_F(K7SerialTest, NoOpenPortShowsNoFile) {
    std::vector<std::string> shown;
    link_.SetNoPortNotice([&](const std::string& text) { shown.push_back(text); });
    std::string reply = "stale";
    EXPECT_EQ(link_.Exchange(FormatRequest(kOpen), &reply, 10000), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"no file!"});
    EXPECT_EQ(reply, "");
    EXPECT_EQ(runner_.Recorder().FromPc(), "");
}

TEST_F(K7SerialTest, ImageOfExactlyTwoBlocks) {
    ASSERT_EQ(OpenCom(link_, 11, SETTINGS{}, 115200), 0);
    const std::string image = RandomImage(2 * kSerialBlockSize, 3);
    ASSERT_EQ(RunBlockPhase(link_, image, BlockPhaseConfig{}).result, BlockPhaseResult::Done);
    const std::string sent = runner_.Recorder().FromPc();
    ASSERT_EQ(sent.size(), 2 * (44 + kSerialBlockSize));
    EXPECT_EQ(sent.substr(0, 33), "%K7Q,30000,0:00000000,00002048,1,");
    EXPECT_EQ(sent.substr(44 + kSerialBlockSize, 33), "%K7Q,30000,0:00000001,00002048,0,");
    EXPECT_TRUE(sim_.Snapshot().image == image);
}

TEST_F(K7SerialTest, BootFramesOfTheFourDigitForm) {
    SETTINGS settings;
    ASSERT_EQ(OpenCom(link_, 11, settings, 115200), 0);
    const std::string image = RandomImage(kSerialBlockSize + 100, 5);
    std::string reply;
    ASSERT_EQ(link_.Exchange(FormatRequest(kBootLength, uint32_t(image.size())), &reply, 10000), 1);
    BlockPhaseConfig boot;
    boot.request = kBootBlocks;
    boot.crc_frames = false;
    boot.repeat_limit = 3;
    boot.restart_on_29959 = false;
    EXPECT_EQ(RunBlockPhase(link_, image, boot).result, BlockPhaseResult::Done);
    auto state = sim_.Snapshot();
    EXPECT_TRUE(state.image == image);
    EXPECT_EQ(runner_.Recorder().FromPc().find("%K7Q,30015,0:0001,00002048,0,"),
              runner_.Recorder().FromPc().size() - kSerialBlockSize - 29);

    // 29959 is no restart for the boot engine, and three repeats end its phase.
    sim_.ScriptFrameReply(2, kRestartImage);
    EXPECT_EQ(RunBlockPhase(link_, image, boot).result, BlockPhaseResult::Failed);
    ASSERT_EQ(link_.Exchange(FormatRequest(kBootLength, uint32_t(image.size())), &reply, 10000), 1);
    for (int frame = 3; frame <= 6; ++frame) sim_.ScriptFrameReply(frame, kIdError, 0);
    const BlockPhaseOutcome out = RunBlockPhase(link_, image, boot);
    EXPECT_TRUE(out.repeats);
    EXPECT_EQ(sim_.Snapshot().frame_blocks.size(), 7u);  // frames 3 to 6: four replies naming 0
}

TEST_F(K7SerialTest, TransferLogLines) {
    TransferLog log(dir_.File("t.log"));
    log.Write(",use com3 trans\n");
    log.Write(",n=0,used time = 12\n\n");
    const std::string text = *platform::ReadFile(dir_.File("t.log"));
    ASSERT_EQ(text.size(), 2 * std::string("time = 12:00:00").size() + 17 + 23);
    EXPECT_EQ(text.substr(0, 7), "time = ");
    EXPECT_EQ(text[9], ':');
    EXPECT_EQ(text.substr(15, 17), ",use com3 trans\r\n");
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    TransferLog().Write(",nowhere\n");  // no path: nothing written, nothing fails
}

// A link over a serial port, then over the USB connection, whose far end takes nothing, and a
// frame too large to drain into it; `exchange` gets the transport, the link, the frame and the
// text of the transfer log after its own exchange.
void OnUndrainedLinks(
    const std::function<void(bool usb, K7Link& link, const std::string& frame,
                             const std::function<std::string()>& log)>& exchange) {
    for (const bool usb : {false, true}) {
        ScopedTempDir dir;
        instrument_sim::PtyPair pty;  // nobody reads the master
        ASSERT_TRUE(pty.Ok());
        const ScopedEnv windows("SUITE_WINDOWS_DIR", dir.path());
        dir.Write("ports.ini",
                  "[Ports]\r\nCOM1=" + pty.SlavePath() + "\r\nUSB=" + pty.SlavePath() + "\r\n");
        K7Link link(TransferLog(dir.File("ulmar.log")));
        link.SetUsb(usb);
        if (usb)
            ASSERT_NE(CreatePordexConnection(), 0);
        else
            ASSERT_EQ(OpenCom(link, 0, SETTINGS{}, 115200), 0);
        const std::string frame =
            BuildBlockFrame(nullptr, 0, kUsbBlockSize * 4, true, 0, kImageBlocks);
        exchange(usb, link, frame,
                 [&] { return platform::ReadFile(dir.File("ulmar.log")).value_or(""); });
        link.CloseLink();
    }
}

// A frame that cannot drain must end by the time limit, not hang the transfer.
TEST(K7LinkWrite, UndrainedWriteEndsByTimeLimit) {
    FastClock fast;
    platform::ScopedClock clock(fast);
    OnUndrainedLinks([](bool usb, K7Link& link, const std::string& frame, const auto& log) {
        std::string reply;
        EXPECT_EQ(link.Exchange(frame, &reply, 1000), 0) << usb;
        EXPECT_NE(log().find(usb ? "WritePordexDataPackage() timeout" : "WriteFile() timeout"),
                  std::string::npos)
            << log();
    });
}

// A cancel while such a frame is being written ends the exchange without waiting for the time
// limit: closing the program waits for the worker, and the window must not freeze meanwhile.
TEST(K7LinkWrite, ACancelEndsAnUndrainedWrite) {
    OnUndrainedLinks([](bool usb, K7Link& link, const std::string& frame, const auto& log) {
        platform::Event cancel(platform::Event::Reset::Auto);
        std::atomic<bool> abort{false};
        link.SetCancelSource(&cancel, &abort);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel.Set();
        });
        std::string reply;
        // Without the cancel the write would end by its time limit of a minute.
        EXPECT_EQ(link.Exchange(frame, &reply, 60000), 0) << usb;
        canceller.join();
        EXPECT_TRUE(abort) << usb;
        EXPECT_NE(log().find("trans thread has been killed"), std::string::npos) << log();
        link.SetCancelSource(nullptr, nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(Transports, K7LinkTest, ::testing::Values(Transport::Com, Transport::Usb),
                         [](const auto& info) {
                             return info.param == Transport::Usb ? "Usb" : "Com";
                         });

}  // namespace
}  // namespace ulmar::k7
