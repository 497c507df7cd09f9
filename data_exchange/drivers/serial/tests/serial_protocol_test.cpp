// The serial command protocol on a pseudo-terminal against the simulated instrument: line
// settings, the exchange with its retries, clearing and boxes, echo and silence, cancel and the
// patient bound, data lines, list reading, the reply parsers and the trace log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/serial/serial_protocol.h"
#include "data_exchange/drivers/serial/tests/serial_fixture.h"
#include "data_exchange/drivers/trace_log.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/message_box.h"

namespace travan::testing {
namespace {

using instrument_sim::SerialModel;
using Lines = std::vector<std::string>;

// Each record sets only some fields, so the checks also lean on what a fresh SETTINGS holds: the
// mapping has to accept the defaults of the fields left alone.
TEST(SerialSettings, MapsTheTextsOfTheSettingsRecord) {
    SETTINGS s;
    s.baudRate = "9600";
    s.parity = 2;
    s.stopBits = "1";
    s.endMark = "CR";
    auto mapped = MapSerialSettings(s);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->line.baud, 9600u);
    EXPECT_EQ(mapped->line.parity, platform::Parity::Even);
    EXPECT_TRUE(mapped->line.parity_check);
    EXPECT_EQ(mapped->line.stop_bits, platform::StopBits::One);
    EXPECT_EQ(mapped->end_mark, "\r");

    // Starting from a fresh record drops the CR mark of the first case. The end mark is not set
    // here, so the "\r\n" expected below comes from the record's default.
    s = SETTINGS{};
    s.baudRate = "115200";
    s.parity = 3;
    s.stopBits = "1.5";
    s.dataBits = "8";
    mapped = MapSerialSettings(s);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->line.baud, 115200u);
    EXPECT_EQ(mapped->line.parity, platform::Parity::Odd);
    EXPECT_EQ(mapped->line.stop_bits, platform::StopBits::OnePointFive);
    EXPECT_EQ(mapped->line.data_bits, 8);
    EXPECT_EQ(mapped->end_mark, "\r\n");

    // Values it does not know: parity and stop bits keep what the port had.
    platform::SerialLineSettings keep;
    keep.parity = platform::Parity::Odd;
    keep.stop_bits = platform::StopBits::Two;
    // Baud rate and end mark stay at their defaults on purpose: an unknown value in either would
    // refuse the whole record instead of falling back to `keep`.
    s = SETTINGS{};
    s.parity = 7;
    s.stopBits = "3";
    mapped = MapSerialSettings(s, keep);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->line.parity, platform::Parity::Odd);
    EXPECT_EQ(mapped->line.stop_bits, platform::StopBits::Two);
}

// These two fields have no fallback, so the mapping returns no value at all. The match is on the
// exact text: "9600x" is not read as 9600, and "crlf" is not CRLF. Each record changes one field
// only, so the refusal must come from that field.
TEST(SerialSettings, UnknownBaudRateOrEndMarkRefusesThePort) {
    for (const char* baud : {"57600", "", "9600x", "1200"}) {
        SETTINGS s;
        s.baudRate = baud;
        EXPECT_FALSE(MapSerialSettings(s)) << baud;
    }
    for (const char* mark : {"LF", "crlf", ""}) {
        SETTINGS s;
        s.endMark = mark;
        EXPECT_FALSE(MapSerialSettings(s)) << mark;
    }
}

// Windows opens only COM1 to COM9 by their bare names; higher numbers need the device prefix. A
// name that already has it comes back unchanged, so applying the function twice does no harm.
TEST(SerialPortName, PortsFromTenOnGetTheDevicePrefixAndStillOpen) {
    EXPECT_EQ(SerialDeviceName("COM3"), "COM3");
    EXPECT_EQ(SerialDeviceName("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(SerialDeviceName("\\\\.\\COM12"), "\\\\.\\COM12");

    // The port map is given the plain name "COM12". That the opened port reports the slave path
    // shows that the open went through the map.
    SimulatedSerialInstrument sim(SerialModel::VKS600, "COM12");
    platform::SerialPort port;
    ASSERT_EQ(OpenSerialCommandPort(port, "COM12", {}), SerialOpenError::None);
    EXPECT_EQ(port.Device(), sim.pty.SlavePath());
    EXPECT_EQ(port.Timeouts().read_interval_ms, 100u);
    EXPECT_EQ(port.Timeouts().read_total_constant_ms, 100u);
    // The write limit grows with the length: 2 ms per byte plus 1000 ms, so the ten bytes of
    // "CONF/182\r\n" get 1020 ms.
    EXPECT_EQ(port.Timeouts().write_total_multiplier_ms, 2u);
    EXPECT_EQ(port.Timeouts().write_total_constant_ms, 1000u);
    platform::SerialPort unmapped;
    EXPECT_EQ(OpenSerialCommandPort(unmapped, "COM99", {}), SerialOpenError::CannotOpen);
}

// Members go in reverse order of declaration: the port closes first, then the simulator stops, and
// the scripted boxes outlast both. Keep that order when adding members.
struct ExchangeTest : ::testing::Test {
    platform::ScriptedMessageBoxes boxes;
    SimulatedSerialInstrument sim{SerialModel::VKS600};
    platform::SerialPort port;
    std::string reply;

    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs an
        // exchange on a port that did not open.
        ASSERT_EQ(OpenSerialCommandPort(port, "COM3", {}), SerialOpenError::None);
    }
    // The answer lands in the member `reply`, which the next call may overwrite, so look at it
    // before exchanging again. The defaults give a normal exchange, not patient, with 100 ms of
    // extra wait and no cancel.
    bool Exchange(const std::string& command, bool patient = false, uint32_t extra = 100,
                  platform::Event* cancel = nullptr, bool* cancelled = nullptr) {
        ExchangeOptions options;
        options.extra_wait_ms = extra;
        options.patient = patient;
        options.cancel = cancel;
        options.cancelled = cancelled;
        return ExchangeCommand(port, "\r\n", command, reply, options);
    }
    std::vector<unsigned> BoxIds() const {
        std::vector<unsigned> ids;
        for (const auto& box : boxes.Shown()) ids.push_back(box.string_id);
        return ids;
    }
};

TEST_F(ExchangeTest, AnAnswerComesBackWithoutItsEndMark) {
    EXPECT_TRUE(Exchange("CONF/182"));
    EXPECT_EQ(reply, "182/312");
    EXPECT_EQ(sim.Lines(), Lines{"CONF/182"});
    // An empty command sends nothing.
    EXPECT_TRUE(Exchange(""));
    EXPECT_EQ(sim.Lines(), Lines{"CONF/182"});
}

// Each row: the replies queued for the command, whether the exchange is patient, what it
// returns, the lines the instrument then saw and the boxes shown.
struct ErrorReplyCase {
    // Queued replies are used in order, one for each sending of the command. Once they run out the
    // simulator gives its ordinary answer, which is how a row with a single "@E100" can still end
    // in "182/312".
    const char* name;
    Lines replies;
    bool patient;
    bool answered;
    Lines wire;
    std::vector<unsigned> boxes;
};

TEST_F(ExchangeTest, ErrorRepliesAreRetriedClearedAndReported) {
    // "c" is the clearing command. A command is sent three times at most; a general or low battery
    // error puts a "c" before the next try, a warning does not. In the first row two failed tries
    // give C, c each and the last gives C, c, c and the box, seven lines in all. "@E174" ends the
    // exchange on the first try.
    const std::string C = "CONF/182";
    // In the last row "@W105" takes the first try, "@E100" the second with its "c", and "@W105"
    // the third, which gives C, C, c, C. Both kinds share one count, and ending on a warning
    // brings neither a closing "c" nor a box.
    const ErrorReplyCase cases[] = {
        {"general error three times",
         {"@E100", "@E127", "@E100"},
         false,
         false,
         {C, "c", C, "c", C, "c", "c"},
         {IDS_GENERAL_ERROR}},
        {"general error, then an answer", {"@E100"}, false, true, {C, "c", C}, {}},
        {"general error, patient",
         {"@E100", "@E100", "@E100"},
         true,
         false,
         {C, "c", C, "c", C},
         {}},
        {"low battery three times",
         {"@E112", "@E112", "@E112"},
         false,
         false,
         {C, "c", C, "c", C, "c", "c"},
         {IDS_LOW_BATTERY}},
        {"warning three times", {"@W127", "@W101", "@W127"}, false, false, {C, C, C}, {}},
        {"warning then answer", {"@W127"}, false, true, {C, C}, {}},
        {"memory full", {"@E174"}, false, false, {C, "c", "c"}, {IDS_MEMORY_FULL}},
        {"memory full, patient too", {"@E174"}, true, false, {C, "c", "c"}, {IDS_MEMORY_FULL}},
        {"mixed errors count together",
         {"@W105", "@E100", "@W105"},
         false,
         false,
         {C, C, "c", C},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator keeps its lines across all rows, so each row compares only those from this
        // index on; the boxes are cleared for the same reason.
        const size_t from = sim.Lines().size();
        boxes.Clear();
        sim.instrument.QueueReplies(C, c.replies);
        EXPECT_EQ(Exchange(C, c.patient), c.answered);
        EXPECT_EQ(sim.LinesFrom(from), c.wire);
        EXPECT_EQ(BoxIds(), c.boxes);
        if (c.answered) {
            EXPECT_EQ(reply, "182/312");
        }
    }
}

TEST_F(ExchangeTest, AnOtherErrorIsAcceptedAfterOneClearingAndStaysInTheReply) {
    sim.instrument.QueueReplies("JOB/ERASE/1", {"@E150"});
    // True means here that a reply came, not that the instrument did the job. "@E150" is not among
    // the codes that are retried, so the command goes out only once.
    EXPECT_TRUE(Exchange("JOB/ERASE/1", true));
    EXPECT_EQ(reply, "@E150");
    EXPECT_TRUE(IsErrorReply(reply));  // what callers that act on success look at
    EXPECT_EQ(sim.Lines(), (Lines{"JOB/ERASE/1", "c"}));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ExchangeTest, AnEchoIsATimeoutNormallyAndASilentFailurePatiently) {
    sim.instrument.SetEcho(true);
    // The older instruments' order: the line is cleared twice before the box comes.
    Lines while_shown;
    // The callback runs while the box is up, so its copy of the lines tells what was sent before
    // the user could answer.
    boxes.WhileShown([&](const platform::MessageBoxRequest&) {
        // The simulator reads on its own thread, so the second "c" may still be on its way when
        // the box opens. Polling for up to 2 s allows for that, and a missing line then fails the
        // comparison instead of hanging the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (sim.Lines().size() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while_shown = sim.Lines();
    });
    EXPECT_FALSE(Exchange("CONF/182"));
    EXPECT_EQ(while_shown, (Lines{"CONF/182", "c", "c"}));
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_COMM_TIMEOUT_REPLY});
    EXPECT_EQ(boxes.Shown()[0].caption, "Error");
    EXPECT_EQ(boxes.Shown()[0].text, "Communication error\nCommunication timeout!");
    // The same three lines after the exchange has returned: closing the box sends nothing more.
    EXPECT_EQ(sim.Lines(), (Lines{"CONF/182", "c", "c"}));

    boxes.Clear();
    EXPECT_FALSE(Exchange("CONF/136", true));
    EXPECT_TRUE(boxes.Shown().empty());
    // Index 3 skips the three lines of the first exchange. The patient one sends its command once,
    // with no clearing.
    EXPECT_EQ(sim.LinesFrom(3), Lines{"CONF/136"});
}

TEST_F(ExchangeTest, ASilentInstrumentFailsANormalExchangeAfterTheExtraWait) {
    sim.instrument.SetSilent(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Exchange("CONF/182", false, 300));
    const auto took = std::chrono::steady_clock::now() - start;
    // About 100 ms, the extra wait and another 100 ms; no box, no clearing.
    EXPECT_GE(took, std::chrono::milliseconds(450));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(sim.Lines(), Lines{"CONF/182"});
}

TEST_F(ExchangeTest, ACancelEndsAWaitingPatientExchangeAtOnce) {
    sim.instrument.SetSilent(true);
    // A cancelled exchange and a timed-out one both return false; only the `cancelled` flag tells
    // them apart.
    platform::Event cancel(platform::Event::Reset::Auto);
    bool cancelled = false;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.Set();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Exchange("JOB/CONF/LIST", true, 100, &cancel, &cancelled));
    const auto took = std::chrono::steady_clock::now() - start;
    // The thread uses the local event, and destroying a std::thread that was not joined ends the
    // program, so the join comes before the checks.
    canceller.join();
    EXPECT_TRUE(cancelled);
    EXPECT_LT(took, std::chrono::milliseconds(200 + 100));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ExchangeTest, APatientExchangeWithoutCancelGivesUpAtItsBound) {
    sim.instrument.SetSilent(true);
    platform::FakeClock clock;
    // The bound is measured on the fake clock, so the test need not sit through it in real time.
    // The scope is declared after the clock and so ends before the clock is destroyed.
    platform::ScopedClock scope(clock);
    const uint64_t start = clock.NowMs();
    EXPECT_FALSE(Exchange("CONF/136", true));
    EXPECT_GE(clock.NowMs() - start, kPatientBoundMs);
    EXPECT_LT(clock.NowMs() - start, kPatientBoundMs + 1000);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ExchangeTest, APatientDataLineGivesUpAtTheBoundToo) {
    sim.instrument.SetSilent(true);
    platform::FakeClock clock;
    platform::ScopedClock scope(clock);
    // The event is passed but never set: the wait has to end at the bound, and `cancelled` has to
    // stay false.
    platform::Event cancel(platform::Event::Reset::Auto);
    std::string line;
    bool cancelled = false;
    const uint64_t start = clock.NowMs();
    EXPECT_FALSE(ReceiveLine(port, "\r\n", line, true, &cancel, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_GE(clock.NowMs() - start, kPatientBoundMs);
}

TEST_F(ExchangeTest, AReplyLongerThanAnyLineFailsClearly) {
    sim.instrument.QueueReplies("CONF/182", {std::string(9000, 'x')});
    EXPECT_FALSE(Exchange("CONF/182"));
    // An overlong reply is reported with the general error box, although the instrument sent no
    // "@E" code.
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{IDS_GENERAL_ERROR});
    // The rest of the line went with the clearing: the next exchange is clean.
    EXPECT_TRUE(Exchange("CONF/136", true));
    EXPECT_EQ(reply, "136/1");
}

TEST_F(ExchangeTest, DataLinesAreAcknowledgedAndACutOffCtrlZLineStillCounts) {
    sim.instrument.Memory().Write(instrument_sim::SerialMemory::Area::Jobs, 1, "measurements",
                                  "A\nB\n");
    sim.instrument.SetLastLineCtrlZ(true);
    ASSERT_TRUE(Exchange("JOB/RCV/OBSERV/1", true));
    // The first "?" is sent by hand to ask for the first data line. After each complete line
    // ReceiveLine sends the next one itself.
    ASSERT_TRUE(SendLine(port, "?", "\r\n"));
    std::string line;
    bool cancelled = false, complete = false;
    EXPECT_TRUE(ReceiveLine(port, "\r\n", line, true, nullptr, &cancelled, &complete));
    EXPECT_EQ(line, "A");
    EXPECT_TRUE(complete);
    // "B" then Ctrl-Z without an end mark: cut off by silence, the line is handed back.
    EXPECT_FALSE(ReceiveLine(port, "\r\n", line, true, nullptr, &cancelled, &complete));
    // False does not mean that nothing came: a caller has to look at `line` as well, or it would
    // lose the last record of the transfer.
    EXPECT_EQ(line, std::string("B\x1A"));
    EXPECT_FALSE(complete);
    EXPECT_FALSE(cancelled);
    // The first "?" is the SendLine above, the second acknowledges "A", and the two "c" follow the
    // line that was cut off.
    EXPECT_EQ(sim.Lines(), (Lines{"JOB/RCV/OBSERV/1", "?", "?", "c", "c"}));
}

TEST_F(ExchangeTest, ListsEndAtCtrlZOrARepeatAndRetryOnceWhenNotReady) {
    using Area = instrument_sim::SerialMemory::Area;
    auto& memory = sim.instrument.Memory();
    memory.SetName(Area::Jobs, 1, "DEFAULT");
    memory.Write(Area::Jobs, 1, "fixed", "F1\nF2\n");
    memory.SetName(Area::Jobs, 3, "");
    std::vector<ListEntry> entries;

    ASSERT_TRUE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "DEFAULT");
    // Here 1 is the job number and 2 the count of lines just stored for it. Job 3 has no lines, so
    // only its number is set.
    EXPECT_EQ(entries[0].numbers, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(entries[1].name_empty);
    EXPECT_EQ(entries[1].numbers, (std::vector<int>{3, 0, 0}));

    sim.instrument.SetListEndsWithRepeat(true);
    ASSERT_TRUE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));
    // The repeated entry only marks the end and is not stored. The vector still held two entries
    // from the first call, so the count also shows that a call replaces the old contents.
    EXPECT_EQ(entries.size(), 2u);

    const size_t from = sim.Lines().size();
    sim.instrument.QueueReplies("JOB/CONF/LIST", {"?"});
    ASSERT_TRUE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));
    EXPECT_EQ(sim.LinesFrom(from), (Lines{"JOB/CONF/LIST", "JOB/CONF/LIST", "?", "?"}));

    // Two refusals use up the single retry, so the reading fails.
    sim.instrument.QueueReplies("JOB/CONF/LIST", {"?", "?"});
    EXPECT_FALSE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));

    // An error reply in place of an entry is no entry.
    sim.instrument.QueueReplies("?", {"@E150"});
    // The whole list fails instead of ending short, so a caller cannot take a partial list for a
    // full one.
    EXPECT_FALSE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));

    for (int n : memory.Numbers(Area::Jobs)) memory.Remove(Area::Jobs, n);
    ASSERT_TRUE(ReadInstrumentList(port, "\r\n", "JOB/CONF/LIST", true, entries));
    // An empty list is a success with no entries; only the return value separates it from a failed
    // reading.
    EXPECT_TRUE(entries.empty());
}

TEST(ListEntryParser, ReadsNamesAndNumbersAndRefusesWhatNoListHolds) {
    // Blanks around a field are dropped, but the one inside the name stays.
    auto entry = ParseListEntry("SITE 2 , 5,10,0");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "SITE 2");
    EXPECT_EQ(entry->numbers, (std::vector<int>{5, 10, 0}));
    entry = ParseListEntry(",7,1");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->name_empty);
    entry = ParseListEntry("ONLY");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->numbers.empty());

    // In order: an empty number at the end and in the middle, a letter, a sign, too many digits,
    // and a blank inside a number. 1234567890 would still fit a 32-bit int, so the limit is
    // tighter than overflow.
    for (const char* bad : {"A,", "A,,3", "A,x", "A,-1", "A,1234567890", "A,1 2"})
        EXPECT_FALSE(ParseListEntry(bad)) << bad;
    EXPECT_FALSE(ParseListEntry(std::string(65, 'N') + ",1"));
    EXPECT_FALSE(ParseListEntry("A," + std::string(9000, '1')));
}

TEST(ReplyParsers, IdentificationReplies) {
    EXPECT_EQ(NumberAfterSlash("182/312"), 312);
    // Without digits there is no value, rather than 0, so a broken reply cannot pass for a real
    // number.
    EXPECT_EQ(NumberAfterSlash("136/"), std::nullopt);
    EXPECT_EQ(NumberAfterSlash("136"), std::nullopt);
    EXPECT_EQ(KxNameFromReply("180/6"), "KX600");
    EXPECT_EQ(KxNameFromReply("180/8"), "KX800");
    EXPECT_EQ(KxNameFromReply("no slash"), std::nullopt);

    // Everything up to the "+" goes, then the leading "0000" and the trailing blanks, which leaves
    // "VKS601". By the same steps "13+0000" below leaves nothing and is refused.
    EXPECT_EQ(InstrumentNameFromReply("13+0000VKS601  ", false), "VKS601");
    // The flag matters for this "W427" reply; "VKS601" below comes out the same with either value.
    EXPECT_EQ(InstrumentNameFromReply("W427 00815", true), "Corvalis");
    // Without "+" the whole reply is the name.
    EXPECT_EQ(InstrumentNameFromReply("W427 00815", false), "W427 00815");
    EXPECT_EQ(InstrumentNameFromReply("VKS601", false), "VKS601");
    EXPECT_EQ(InstrumentNameFromReply("VKS601", true), "VKS601");
    // A name that would leave its folder, or none at all, is no name.
    for (const char* bad : {"13+../../x", "13+A/B", "13+0000", "13+C:X", "13+\x1A", "A/B", ""})
        EXPECT_EQ(InstrumentNameFromReply(bad, false), std::nullopt) << bad;

    // A valid name needs more than digits. The long one below has 17 characters and is refused.
    // The slash and the comma are refused too, as they separate the parts of commands and list
    // entries.
    EXPECT_TRUE(IsValidCommandName("Job12"));
    for (const char* bad : {"", "1234", "a b", "a/b", "a,b", "A234567890123456x", "a\r"})
        EXPECT_FALSE(IsValidCommandName(bad)) << bad;
}

TEST_F(ExchangeTest, TheTraceLogHoldsEveryLineWithItsTag) {
    platform::testing::ScopedTempDir folder;
    TraceLog log;
    log.Open(1, folder.path());
    ASSERT_TRUE(log.IsOpen());
    // The exchange code now writes to a local object, so it must be detached before the test ends.
    // Use only EXPECT checks until then: a failed ASSERT would return early and leave the pointer
    // to a destroyed log.
    SetTraceLog(&log);
    sim.instrument.Memory().Write(instrument_sim::SerialMemory::Area::Codes, 1, "data", "X1\n");
    EXPECT_TRUE(Exchange("CODE/RCV/1", true));
    EXPECT_TRUE(SendLine(port, "?", "\r\n"));
    std::string line;
    EXPECT_TRUE(ReceiveLine(port, "\r\n", line, true, nullptr, nullptr));
    EXPECT_TRUE(ReceiveLine(port, "\r\n", line, true, nullptr, nullptr));  // the end line
    sim.instrument.QueueReplies("CONF/182", {"@E150"});
    EXPECT_TRUE(Exchange("CONF/182"));  // accepted after one clearing
    SetTraceLog(nullptr);

    std::ifstream in(log.Path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // TS marks a line sent, TR the reply to a command and RR a data line received. The search does
    // not check their order. The "c" comes from the clearing after "@E150".
    for (const char* expected : {"TS: [CODE/RCV/1] T: ", "TR: [OK] T: ", "TS: [?] T: ",
                                 "RR: [X1] T: ", "TR: [@E150] T: ", "TS: [c] T: "})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

// Answers once, then hangs the line up: the next write of the PC fails.
class HangUpAfterOne : public instrument_sim::Instrument {
public:
    // The bytes are not looked at, so any command gets "OK".
    std::string OnBytes(std::string_view, const instrument_sim::MasterLine&) override {
        answered_ = true;
        return "OK\r\n";
    }
    bool HangUpNow() override { return answered_; }

private:
    bool answered_ = false;
};

TEST(SerialTraceLog, AFailedWriteIsLoggedWithItsSystemError) {
    platform::ScriptedMessageBoxes boxes;
    instrument_sim::PtyPair pty;
    HangUpAfterOne instrument;
    instrument_sim::InstrumentRunner runner(pty, instrument);
    ASSERT_TRUE(runner.Start());
    platform::SerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    platform::testing::ScopedTempDir folder;
    TraceLog log;
    log.Open(1, folder.path());
    SetTraceLog(&log);
    std::string reply;
    EXPECT_TRUE(ExchangeCommand(port, "\r\n", "a", reply, {}));
    // The runner hangs up once the PC has read the answer.
    for (int i = 0; i < 200 && runner.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // This has to come after the hang-up, for which the loop waits at most 200 times 5 ms, one
    // second. While the far end is still open the write would go through and no write error would
    // be logged.
    EXPECT_FALSE(ExchangeCommand(port, "\r\n", "CONF/182", reply, {}));
    SetTraceLog(nullptr);
    std::ifstream in(log.Path());
    std::stringstream text;
    text << in.rdbuf();
    // The entry has to carry the error tag, and the failed command must be in the log too, so a
    // reader can tell what was not sent.
    EXPECT_NE(text.str().find("TS Error:"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("[CONF/182]"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace travan::testing
