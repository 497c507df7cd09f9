// The line exchanges against the simulated VK70, over the serial port and over USB alike.
#include <chrono>
#include <functional>
#include <thread>

#include "data_exchange/drivers/k7/k7_line.h"
#include "data_exchange/drivers/k7/tests/k7_fixture.h"
#include "platform/clock.h"
#include "platform/event.h"

namespace travan::k7_test {
namespace {

using Fault = instrument_sim::K7Instrument::CommandFault;

// The line in command form, opened as the driver opens it.
class K7Line : public K7Link, public ::testing::WithParamInterface<bool> {
protected:
    // Brings one link up and proves it with an identification exchange. A fatal failure here makes
    // GoogleTest skip the test body, so the bodies can rely on a link that has already answered
    // once.
    void SetUp() override {
        K7Link::SetUp();
        if (Usb()) {
            ASSERT_NE(CreatePordexConnection(), 0);
        } else {
            ASSERT_TRUE(port_.Open("COM3"));
            platform::SerialTimeouts t;
            // A read gives up after a few milliseconds. The shortest limit the tests pass to an
            // exchange is 100 ms, so it is the exchange's own limit that decides when a wait ends,
            // not the port's.
            t.read_interval_ms = 5;
            t.read_total_constant_ms = 5;
            t.write_total_constant_ms = 250;
            port_.SetTimeouts(t);
        }
        std::string reply;
        // The reply is compared without its CR LF: the exchange has already cut the end mark off.
        ASSERT_EQ(Exchange("%K7Q,5004:", reply, 3000), kK7Ok);
        ASSERT_EQ(reply, "%K7P,5004,0:0,VK70");
    }
    bool Usb() const { return GetParam(); }
    // Built afresh for each call, so a test can change end_mark_ before its next exchange. A null
    // port selects USB. The travan:: is needed because the fixture has the same name as the class
    // under test.
    travan::K7Line Line() { return {Usb() ? nullptr : &port_, end_mark_}; }
    int Exchange(const std::string& request, std::string& reply, uint32_t limit) {
        return Line().Exchange(request, reply, limit);
    }
    // The clear commands the instrument got so far.
    int Clears() const { return sim_.Snapshot().clears; }

    platform::SerialPort port_;
    std::string end_mark_ = "\r\n";
};

// One exchange and what it must leave behind. A null fault lets the instrument answer normally;
// clears is the increase during this case.
struct ExchangeCase {
    const char* name;
    std::function<void(instrument_sim::K7Instrument&)> fault;
    std::string request;
    int code;
    std::string reply;
    int clears;
    std::string box;  // the box's text, empty for none
};

// Each case arms one fault for the next FORM command, runs one exchange with a limit of 200 ms and
// checks its code, its reply, the clear commands and the first box.
TEST_P(K7Line, CommandExchangeResults) {
    using S = instrument_sim::K7Instrument;
    // The line is captured by value because the returned function runs later, in the loop, when
    // this parameter no longer exists.
    auto reply_with = [](std::string line) {
        return [line](S& sim) { sim.FaultCommand("FORM", Fault::Reply, line); };
    };
    auto fault = [](Fault f) { return [f](S& sim) { sim.FaultCommand("FORM", f); }; };
    // Not every error reply is a refusal: "@E150" comes back as kK7Ok after one clear, whereas
    // "@E174" is refused with two clears and a box, and 100, 127 and 112 are refused with neither.
    // A bare CR LF does not count as a reply, so it ends in the timeout like silence does.
    const ExchangeCase cases[] = {
        {"data", nullptr, "FORM/SET/0", kK7Ok, "OK", 0, ""},
        {"warning", reply_with("@W100"), "FORM/SET/0", kK7Ok, "@W100", 0, ""},
        {"other error", reply_with("@E150"), "FORM/SET/0", kK7Ok, "@E150", 1, ""},
        {"memory full", reply_with("@E174"), "FORM/SET/0", kK7Refused, "@E174", 2,
         "Communication error\nMemory is full, upload terminates"},
        {"general 100", reply_with("@E100"), "FORM/SET/0", kK7Refused, "@E100", 0, ""},
        {"general 127", reply_with("@E127"), "FORM/SET/0", kK7Refused, "@E127", 0, ""},
        {"low battery", reply_with("@E112"), "FORM/SET/0", kK7Refused, "@E112", 0, ""},
        {"echo", fault(Fault::Echo), "FORM/SET/0", kK7Echo, "", 0, ""},
        {"silence", fault(Fault::Silence), "FORM/SET/0", kK7Timeout, "", 0, ""},
        {"bare CR LF", reply_with(""), "FORM/SET/0", kK7Timeout, "", 0, ""},
        // 64 bytes without their end fill the reply buffer: the time limit ends the wait.
        {"64 bytes", reply_with(std::string(64, 'x')), "FORM/SET/0", kK7Timeout, "", 0, ""},
        {"empty request", nullptr, "", kK7Ok, "", 0, ""},
        {"cut before CR LF", fault(Fault::Cut), "FORM/SET/0", kK7Timeout, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) c.fault(sim_);
        // Drops the boxes of earlier cases, so that the front one below belongs to this case.
        boxes_.Clear();
        const int clears = Clears();
        const size_t commands = sim_.Snapshot().commands.size();
        // Old text in the reply shows that the exchange empties it even when it times out or has
        // nothing to send.
        std::string reply = "left over";
        EXPECT_EQ(Exchange(c.request, reply, 200), c.code);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(Clears() - clears, c.clears);
        const auto shown = Boxes();
        EXPECT_EQ(shown.empty() ? "" : shown.front(), c.box);
        // An empty request succeeds without a command reaching the instrument.
        if (c.request.empty()) {
            EXPECT_EQ(sim_.Snapshot().commands.size(), commands);
        }
    }
}

// A reply that comes after its exchange gave up is not taken for the next command's: what
// waits on the line goes before a command, over USB as over the serial port.
TEST_P(K7Line, AReplyThatCameTooLateIsNotTheNextCommandsReply) {
    // With a limit of 100 ms the serial wait ends after 100 ms and the USB wait after 300 ms. The
    // late reply has to come after both for the timeout below to hold on either link.
    sim_.FaultCommand("FORM", Fault::Late, "@W100");
    std::string reply;
    EXPECT_EQ(Exchange("FORM/SET/0", reply, 100), kK7Timeout);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // the late reply has come
    EXPECT_EQ(Exchange("FORM/SET/1", reply, 1000), kK7Ok);
    // "@W100" here would mean that the late reply was read as the answer to the second command.
    EXPECT_EQ(reply, "OK");
}

// The same limit of 300 ms is measured on both links: serial has to give up after about 300 ms,
// USB after about 900 ms.
TEST_P(K7Line, UsbWaitsThreeTimesTheLimit) {
    sim_.FaultCommand("FORM", Fault::Silence);
    std::string reply;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange("FORM/SET/0", reply, 300), kK7Timeout);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    const int expected = Usb() ? 900 : 300;
    // The accepted range is 295 to under 700 ms for serial and 895 to under 1300 ms for USB; the
    // upper margin leaves room for a busy machine.
    EXPECT_GE(ms, expected - 5);  // the deadline counts whole milliseconds
    EXPECT_LT(ms, expected + 400);
}

// The instrument still ends its reply with CR LF. Cutting takes off as many characters as the end
// mark has, so with a mark of one character "OK\r\n" becomes "OK\r".
TEST_P(K7Line, CrEndMarkKeepsTheReplysCr) {
    end_mark_ = "\r";
    std::string reply;
    ASSERT_EQ(Exchange("FORM/SET/1", reply, 1000), kK7Ok);
    EXPECT_EQ(reply, "OK\r");
    // The command itself was understood with a CR alone behind it.
    EXPECT_EQ(sim_.Snapshot().form, 1);
}

// Handshake repeats a line up to three times, depending on the class of the reply. The faults of a
// case are used up one per attempt; once they are gone, the instrument answers normally.
TEST_P(K7Line, HandshakeRecovery) {
    struct Case {
        const char* name;
        std::vector<std::pair<Fault, std::string>> faults;  // on "FORM", in order
        bool result;
        int sent;  // times the line went out
        int clears;
        std::string box;
    };
    // General errors, low battery, warnings and lost replies lead to another attempt; memory full
    // and an echo end the handshake at once. One general error costs one clear, but three cost
    // four, one more than the attempts made. A warning is retried here although the plain exchange
    // accepts it.
    const Case cases[] = {
        {"answered", {}, true, 1, 0, ""},
        {"other error goes on", {{Fault::Reply, "@E150"}}, true, 1, 1, ""},
        {"general error retried", {{Fault::Reply, "@E100"}}, true, 2, 1, ""},
        {"general error thrice",
         {{Fault::Reply, "@E127"}, {Fault::Reply, "@E100"}, {Fault::Reply, "@E100"}},
         false,
         3,
         4,
         "Communication error\nGeneral Error. Please try again!"},
        {"low battery thrice",
         {{Fault::Reply, "@E112"}, {Fault::Reply, "@E112"}, {Fault::Reply, "@E112"}},
         false,
         3,
         4,
         "Communication error\nLow battery power!"},
        {"memory full",
         {{Fault::Reply, "@E174"}},
         false,
         1,
         2,
         "Communication error\nMemory is full, upload terminates"},
        {"warnings are retried", {{Fault::Reply, "@W101"}}, true, 2, 0, ""},
        {"echo", {{Fault::Echo, ""}}, false, 1, 2, "Communication error\nCommunication timeout!"},
        // Three lost attempts are no answer: the caller must not take the line as sent.
        {"three lost attempts",
         {{Fault::Silence, ""}, {Fault::Silence, ""}, {Fault::Cut, ""}},
         false,
         3,
         0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults for the same command queue up, so all of them are armed before the handshake
        // starts.
        for (const auto& [f, line] : c.faults) sim_.FaultCommand("FORM", f, line);
        boxes_.Clear();
        const int clears = Clears();
        const auto before = sim_.Snapshot().commands;
        std::string reply;
        int cancelled = 0;
        // Without a cancel event the handshake has nothing to stop it early, so cancelled must
        // still be 0 afterwards.
        EXPECT_EQ(Line().Handshake(reply, "FORM/SET/2", 150, &cancelled, nullptr), c.result);
        const auto after = sim_.Snapshot().commands;
        // Looks just at the commands that came after the snapshot, so the lines sent in earlier
        // cases do not count.
        EXPECT_EQ(std::count(after.begin() + long(before.size()), after.end(), "FORM/SET/2"),
                  c.sent);
        EXPECT_EQ(Clears() - clears, c.clears);
        const auto shown = Boxes();
        EXPECT_EQ(shown.empty() ? "" : shown.front(), c.box);
        EXPECT_EQ(cancelled, 0);
    }
}

TEST_P(K7Line, HandshakeStopsOnCancel) {
    sim_.FaultCommand("FORM", Fault::Silence);
    // The event is already set when the handshake starts. With a silent instrument and a limit of
    // 5000 ms, the cancel is what ends it.
    platform::Event cancel(platform::Event::Reset::Auto, true);
    std::string reply;
    int cancelled = 0;
    EXPECT_FALSE(Line().Handshake(reply, "FORM/SET/2", 5000, &cancelled, &cancel));
    EXPECT_EQ(cancelled, 1);
}

TEST_P(K7Line, DataLinesEndInCrLfAndAreAnsweredWithAQuery) {
    // A download of job 1's points as QXF, one line per "?".
    std::string reply;
    // The order matters: the format is chosen first, then the job is requested, and the first "?"
    // asks for the first line.
    ASSERT_EQ(Exchange("FORM/SET/0", reply, 1000), kK7Ok);
    ASSERT_EQ(Exchange("JOB/RCV/COORDS/1", reply, 1000), kK7Ok);
    // SendLine does not read an answer. What the instrument sends back is the first data line,
    // which the loop below receives.
    ASSERT_TRUE(Line().SendLine("?", 0));
    std::string got;
    // No "?" is sent here: ReceiveDataLine asks for the following line itself. The bound of 100
    // keeps the test from running on if the end-of-data line does not come.
    for (int i = 0; i < 100; ++i) {
        std::string line;
        ASSERT_TRUE(Line().ReceiveDataLine(line, nullptr, nullptr));
        if (!line.empty() && line[0] == kK7EndOfData) break;
        got += line + "\n";
    }
    std::string stored = Read(Memory() + "/jobs/1/coords.qxf");
    // The received lines come without their CR LF and were joined with "\n" above, so the stored
    // file has to lose its CRs before the two can be compared.
    stored.erase(std::remove(stored.begin(), stored.end(), '\r'), stored.end());
    EXPECT_EQ(got, stored);
}

TEST_P(K7Line, AnOverlongDataLineFailsAtOnce) {
    // Sent unasked and without an end mark, the bytes fill the whole line buffer, and no further
    // byte could complete the line.
    runner_.Send(std::string(kK7DataLineBuffer, 'x'));
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Line().ReceiveDataLine(line, nullptr, nullptr));
    // Two seconds is far below the 300000 ms that one attempt waits for a silent instrument, so
    // passing shows that the full buffer ended the read, not a time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The line keeps what was received although the call failed.
    EXPECT_EQ(line.size(), kK7DataLineBuffer);
}

TEST_P(K7Line, ASilentInstrumentEndsTheDataLineAfterThreeAttempts) {
    // The waits are measured on a fake clock, which takes its start from the current one before it
    // replaces it. Three attempts of 300000 ms make 900000 ms, a quarter of an hour that the test
    // does not really spend.
    platform::FakeClock clock(platform::CurrentClock().NowMs());
    const platform::ScopedClock scoped(clock);
    const uint64_t start = clock.NowMs();
    std::string line;
    EXPECT_FALSE(Line().ReceiveDataLine(line, nullptr, nullptr));
    EXPECT_GE(clock.NowMs() - start, 3u * 300000u);
    EXPECT_TRUE(line.empty());
}

TEST_P(K7Line, ADataLineWaitStopsOnCancel) {
    platform::Event cancel(platform::Event::Reset::Auto);
    // Sets the event from a second thread after 50 ms, so that the cancel meets a wait that is
    // already running.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.Set();
    });
    std::string line;
    int cancelled = 0;
    // EXPECT rather than ASSERT: a return at this point would destroy a thread that is not joined,
    // which terminates the program.
    EXPECT_FALSE(Line().ReceiveDataLine(line, &cancelled, &cancel));
    canceller.join();
    EXPECT_EQ(cancelled, 1);
}

// Runs each TEST_P above twice, with false for the serial port and true for USB.
INSTANTIATE_TEST_SUITE_P(Links, K7Line, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Usb" : "Serial"; });

// A port object that is not open and a null port are treated alike. Each of the three calls shows
// one box of its own, hence the count of three.
TEST(K7LineNoPort, SerialFormsWithoutAPortSayNoConnection) {
    platform::ScriptedMessageBoxes boxes;
    std::string reply;
    platform::SerialPort closed;
    EXPECT_EQ(ExchangeSerial(&closed, "\r\n", "FORM/SET/0", reply, 100), kK7NoPort);
    EXPECT_FALSE(HandshakeSerial(reply, nullptr, "\r\n", "x", 100, nullptr, nullptr));
    EXPECT_FALSE(SendLineSerial(nullptr, "\r\n", "?", 0));
    ASSERT_EQ(boxes.Shown().size(), 3u);
    for (const auto& box : boxes.Shown()) EXPECT_EQ(box.text, "no connection!");
}

TEST(K7LineNoPort, UsbWithoutAConnectionFailsTheWrite) {
    // ExchangeUsb takes no connection as an argument, so one left over from an earlier test would
    // be used. It is removed first.
    DeletePordexConnection();
    std::string reply;
    EXPECT_EQ(ExchangeUsb("\r\n", "FORM/SET/0", reply, 100), kK7UsbWriteFailed);
}

// An instrument that takes the request and is unplugged before it answers.
class UnpluggedInstrument : public instrument_sim::Instrument {
public:
    // Taking the bytes before hanging up lets the write succeed, so that the failure falls on the
    // read that follows.
    std::string OnBytes(std::string_view, const instrument_sim::MasterLine&) override {
        gone_ = true;
        return {};
    }
    bool HangUpNow() override { return gone_; }

private:
    bool gone_ = false;
};

TEST(K7LineUnplugged, AGoneUsbDeviceFailsTheRead) {
    instrument_sim::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // The USB connection finds its device through this entry, so it has to be written before
    // CreatePordexConnection.
    ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "USB", pty.SlavePath()));
    UnpluggedInstrument instrument;
    instrument_sim::InstrumentRunner runner(pty, instrument);
    ASSERT_TRUE(runner.Start());
    ASSERT_NE(CreatePordexConnection(), 0);
    std::string reply;
    // A device that is gone is reported as a failed read, not as a timeout, which is the code for
    // an instrument that stays silent.
    EXPECT_EQ(ExchangeUsb("\r\n", "FORM/SET/0", reply, 2000), kK7UsbReadFailed);
    DeletePordexConnection();
}

// The class depends on how the reply begins: "@E1" and "@W1" mark errors and warnings, with the
// case of the letter and a leading blank making a difference. Text after a full code is ignored,
// so "@E100x" is still a general error, while "@E2" is an ordinary answer.
TEST(K7Replies, Classes) {
    const std::pair<const char*, ReplyClass> cases[] = {
        {"OK", ReplyClass::Answer},          {"", ReplyClass::Answer},
        {"@W1", ReplyClass::Warning},        {"@W127", ReplyClass::Warning},
        {"@E1", ReplyClass::OtherError},     {"@E150", ReplyClass::OtherError},
        {"@E174", ReplyClass::MemoryFull},   {"@E100x", ReplyClass::GeneralError},
        {"@E127", ReplyClass::GeneralError}, {"@E112", ReplyClass::LowBattery},
        {"@e174", ReplyClass::Answer},       {" @E174", ReplyClass::Answer},
        {"@E2", ReplyClass::Answer},         {"@W2", ReplyClass::Answer},
    };
    for (const auto& [reply, expected] : cases) EXPECT_EQ(ClassifyReply(reply), expected) << reply;
    // A complete reply needs at least one character before CR LF, in that order.
    EXPECT_FALSE(IsCompleteReply("\r\n"));
    EXPECT_TRUE(IsCompleteReply("x\r\n"));
    EXPECT_FALSE(IsCompleteReply("x\n\r"));
    EXPECT_EQ(CutEndMark("ab\r\n", "\r"), "ab\r");
    EXPECT_EQ(CutEndMark("\r\n", "\r\n"), "");
}

// A line is name, number and count. An empty name becomes "<empty>", a missing count becomes 0 and
// blanks around a number are allowed. A line without a comma is refused, and so is a number that
// is negative, too large or followed by other characters.
TEST(K7ListLines, CodeLists) {
    struct Case {
        const char* line;
        bool ok;
        std::string name;
        int number, count;
    };
    const Case cases[] = {
        {"CODE1,3,120", true, "CODE1", 3, 120},
        {",2,0", true, "<empty>", 2, 0},
        {"A,3", true, "A", 3, 0},
        {"A, 4 ,5", true, "A", 4, 5},
        {"NOCOMMA", false, "", 0, 0},
        {"A,99999999999999999999,1", false, "", 0, 0},
        {"A,70000,1", false, "", 0, 0},
        {"A,-1,1", false, "", 0, 0},
        {"A,3x,1", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = ParseCodeListLine(c.line);
        ASSERT_EQ(line.has_value(), c.ok);
        // A refused line has no values to compare; the remaining fields of its row are just
        // fillers.
        if (!line) continue;
        EXPECT_EQ(line->name, c.name);
        EXPECT_EQ(line->number, c.number);
        EXPECT_EQ(line->count, c.count);
    }
}

// Unlike a code list line, a job line without a comma is accepted, as an unnamed job with number
// 0. The named flag tells a real name from the "<empty>" put in its place.
TEST(K7ListLines, Jobs) {
    struct Case {
        const char* line;
        bool ok;
        std::string name;
        bool named;
        int number, points, measurements;
    };
    // 4294967297 is 2^32 + 1 and would wrap round to 1 in 32 bits, so it has to be refused rather
    // than cut down. "1e9" is refused because a count is written in plain digits.
    const Case cases[] = {
        {"JOB1,1,25,40", true, "JOB1", true, 1, 25, 40},
        {",3,0,0", true, "<empty>", false, 3, 0, 0},
        {"NOCOMMA", true, "<empty>", false, 0, 0, 0},
        {"J,2,1e9,0", false, "", true, 0, 0, 0},
        {"J,2,4294967297,0", false, "", true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = ParseJobListLine(c.line);
        ASSERT_EQ(line.has_value(), c.ok);
        if (!line) continue;
        EXPECT_EQ(line->name, c.name);
        EXPECT_EQ(line->named, c.named);
        EXPECT_EQ(line->number, c.number);
        EXPECT_EQ(line->points, c.points);
        EXPECT_EQ(line->measurements, c.measurements);
    }
}

}  // namespace
}  // namespace travan::k7_test
