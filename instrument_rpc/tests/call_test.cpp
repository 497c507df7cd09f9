// The call cycle against the simulated instrument: replies, retries, state lines.
#include <cstring>

#include "instrument_rpc/tests/link_fixture.h"

namespace rpc_test {
namespace {

using instrument_sim::rpc::ArgReader;
using instrument_sim::rpc::Fault;
using instrument_sim::rpc::Reply;
using instrument_sim::rpc::Request;
using instrument_sim::rpc::ResultWriter;

// Connects the library to the simulated instrument and gives it one procedure, 5004, that answers
// with a text the test can choose.
class CallTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        // The handler reads name_ when a request arrives, so a test can change the next reply just
        // by assigning to it.
        sim_.SetHandler(5004, [this](const Request&, ArgReader&, ResultWriter& out) {
            out.Text(name_);
            return Reply{};
        });
    }
    // Counts the logged requests for one procedure, so that other traffic doesn't disturb the
    // expected number of tries.
    size_t RequestsOf(uint16_t number) const {
        size_t n = 0;
        for (const auto& r : sim_.Requests()) n += r.number == number;
        return n;
    }
    std::string name_ = "KRV1000";
};

TEST_F(CallTest, AsciiCallSendsTheRequestLineAndDecodesTheText) {
    Connect();
    char name[32] = {};
    ASSERT_EQ(CSV_GetInstrumentName(name, sizeof name), 0);
    EXPECT_STREQ(name, "KRV1000");
    std::string sent = FromPc();
    // Ten characters cover the prefix and the procedure number with its comma; what follows them
    // is left open.
    EXPECT_EQ(sent.substr(0, 10), "%R1Q,5004,");
    // Nothing stands between the colon and the line end because this call sends no arguments.
    EXPECT_EQ(sent.substr(sent.size() - 3), ":\r\n");
}

TEST_F(CallTest, BinaryCallEndToEndWithChecksum) {
    Connect(true);
    ASSERT_EQ(COM_SetFormat(COM_BINARY, TRUE, FALSE), 0);
    name_ = std::string("A\rB\xDD", 4);  // both bytes that need stuffing
    char name[32] = {};
    ASSERT_EQ(CSV_GetInstrumentName(name, sizeof name), 0);
    EXPECT_EQ(std::string(name), name_);
    // A single request shows that choosing the format sent nothing by itself.
    auto requests = sim_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].binary);
    EXPECT_TRUE(requests[0].checksum);

    // The damaged reply is reported as 3102 and spends the fault, so the call after it succeeds.
    sim_.InjectFault(Fault::BadChecksum);
    EXPECT_EQ(CSV_GetInstrumentName(name, sizeof name), 3102);
    // An acknowledge answers a call without results.
    EXPECT_EQ(COM_NullProc(), 0);
}

TEST_F(CallTest, OverlongTextIsRefusedWithoutOverrun) {
    Connect();
    name_ = std::string(300, 'N');
    char name[40];
    std::memset(name, '#', sizeof name);
    char guard[8];
    std::memset(guard, 'G', sizeof guard);
    // The call is told of 32 bytes although the array has 40. A text of 300 is refused and the
    // buffer left empty; index 33 is past the announced size, so an overrun there would wipe out
    // its '#'.
    EXPECT_EQ(CSV_GetInstrumentName(name, 32), 3074);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(name[33], '#');
    EXPECT_EQ(guard[0], 'G');
}

TEST_F(CallTest, RetriesAndPasses) {
    struct Case {
        const char* what;
        Fault fault;
        // How many replies in a row are spoiled before the instrument answers normally.
        int faults;
        // Extra tries granted when the connection is opened: with 2, three packet errors use up
        // all 3 requests. A server checksum error is repeated once whatever this says, so 5
        // retries still give 2 requests, and so do 0. Silence is not repeated at all.
        short retries;
        short result;
        // Requests for 5004 that must reach the instrument. One question line is read past without
        // asking again, so that case still counts 1.
        size_t requests;
    } cases[] = {
        {"packet error, two retries", Fault::PacketError, 3, 2, 3078, 3},
        {"packet error once, then fine", Fault::PacketError, 1, 2, 0, 2},
        {"server checksum twice", Fault::ServerChecksum, 2, 5, 3101, 2},
        {"server checksum once", Fault::ServerChecksum, 1, 0, 0, 2},
        {"question line first", Fault::QuestionFirst, 1, 0, 0, 1},
        {"two question lines: no reply header to decode", Fault::QuestionFirst, 2, 0, 3078, 1},
        {"wrong transaction, no retry", Fault::WrongTransaction, 1, 0, 3093, 1},
        {"wrong transaction, one retry", Fault::WrongTransaction, 1, 1, 0, 2},
        {"garbage before the reply", Fault::GarbageBefore, 1, 0, 0, 1},
        {"silence", Fault::Silence, 1, 3, 3077, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COM_BAUD_RATE baud = COM_BAUD_9600;
        sim_.SetBinaryAvailable(false);
        ASSERT_EQ(COM_OpenConnection(kPort, baud, c.retries), 0);
        // The log is cleared and the fault set only after opening, so the opening's own traffic
        // neither counts as tries nor uses up the fault.
        sim_.ClearLog();
        sim_.InjectFault(c.fault, c.faults);
        char name[32];
        EXPECT_EQ(CSV_GetInstrumentName(name, sizeof name), c.result);
        EXPECT_EQ(RequestsOf(5004), c.requests);
        // Drops faults a case may have left unused, so they can't spoil the next opening.
        sim_.ClearFaults();
        COM_ClosePort();
    }
}

TEST_F(CallTest, BinaryLineCutAfterAnEscapeEndsInATimeOut) {
    Connect(true);
    ASSERT_EQ(COM_SetFormat(COM_BINARY, TRUE, FALSE), 0);
    // The carriage return needs stuffing, which puts an escape into the reply for the fault to cut
    // at.
    name_ = "a\rb";
    sim_.InjectFault(Fault::CutAfterEscape);
    char name[32];
    EXPECT_EQ(CSV_GetInstrumentName(name, sizeof name), 3077);
    // If the half-finished escape outlived the time-out, the first byte of this reply would be
    // taken for its partner.
    EXPECT_EQ(COM_NullProc(), 0) << "the next reply is read from its first byte";
    // Here the line still reaches its end with a byte missing, so the result is a checksum error
    // and not a time-out.
    sim_.InjectFault(Fault::DropAfterEscape);
    EXPECT_EQ(CSV_GetInstrumentName(name, sizeof name), 3102)
        << "the checksum catches the lost byte";
}

TEST_F(CallTest, StateLinesSleepAndSwitchOff) {
    Connect();
    EXPECT_TRUE(sim_.SignOff());
    // Sent without any request, as an announcement of the asleep state.
    runner_.Send(sim_.StateLine(1));
    // Give the line time to arrive before the call reads pending state lines.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runner_.Recorder().Clear();
    EXPECT_EQ(COM_NullProc(), 3108);
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(2, 2000));
    // Only the bare line end went out: the sleeping instrument got no request, and the caller gets
    // 3108.
    EXPECT_EQ(FromPc(), "\r\n");

    runner_.Recorder().Clear();
    uint64_t slept = clock_.Slept();
    EXPECT_EQ(COM_SwitchOnKRV(static_cast<COM_KRV_STARTUP_MODE>(3)), 0);
    // Measured on the test's clock as a lower bound, so longer waits inside the call pass too.
    EXPECT_GE(clock_.Slept() - slept, 2000u);
    // Nine bytes are the seven of "%R1Q,1:" plus the line end.
    runner_.Recorder().WaitFromPc(9, 2000);
    EXPECT_EQ(FromPc(), "%R1Q,1:\r\n");

    runner_.Recorder().Clear();
    EXPECT_EQ(COM_SwitchOffKRV(static_cast<COM_KRV_STOP_MODE>(0)), 0);
    runner_.Recorder().WaitFromPc(9, 2000);
    EXPECT_EQ(FromPc(), "%R1Q,2:\r\n");
    // After the switch-off, calls are refused with 3109, a second switch-off included, until a
    // state line reports the instrument again.
    EXPECT_EQ(COM_NullProc(), 3109);
    EXPECT_EQ(COM_SwitchOffKRV(static_cast<COM_KRV_STOP_MODE>(0)), 3109);
    runner_.Send(sim_.StateLine(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    COM_KRV_STATUS state;
    COM_GetKRVState(state);
    EXPECT_EQ(state, COM_KRV_ON);

    runner_.Recorder().Clear();
    // Unlike mode 0 above, this mode reports success without sending anything.
    EXPECT_EQ(COM_SwitchOffKRV(static_cast<COM_KRV_STOP_MODE>(2)), 0);
    EXPECT_EQ(FromPc(), "");
}

TEST_F(CallTest, ProceduresTheCycleActsOn) {
    // The restart announces the asleep state before its reply: read past, not taken as the reply.
    sim_.SetHandler(12001, [this](const Request&, ArgReader&, ResultWriter&) {
        // Sending from inside the handler puts the state line on the wire ahead of the reply.
        runner_.Send(sim_.StateLine(1));
        return Reply{};
    });
    sim_.SetHandler(13017, [](const Request&, ArgReader&, ResultWriter&) { return Reply{}; });
    Connect(true);
    EXPECT_EQ(CTL_ReInitSystem(static_cast<INIT_MODE>(1)), 0);
    // One request proves that the state line did not trigger a repeat.
    EXPECT_EQ(RequestsOf(12001), 1u);

    // The format choice keeps its checksum flag; starting the system loader drops it.
    ASSERT_EQ(COM_SetFormat(COM_BINARY, TRUE, FALSE), 0);
    ASSERT_EQ(COM_SetComFormat(COM_BINARY), 0);
    ASSERT_EQ(COM_NullProc(), 0);
    ASSERT_EQ(LDR_StartSLDR(), 0);
    ASSERT_EQ(COM_NullProc(), 0);
    auto requests = sim_.Requests();
    // The checks below count back from the end of the log, so it must hold at least three
    // requests.
    ASSERT_GE(requests.size(), 3u);
    // Third from the end is the call made after the format choice, the second is the loader start
    // and the last is the call after it.
    EXPECT_TRUE(requests[requests.size() - 3].checksum);
    EXPECT_TRUE(requests[requests.size() - 2].checksum) << "the start itself still carries it";
    EXPECT_FALSE(requests.back().checksum);
}

TEST_F(CallTest, ErrorReplyWithoutResultsGivesTheInstrumentsCode) {
    sim_.SetHandler(5004, [](const Request&, ArgReader&, ResultWriter&) {
        return Reply{2051, {}};
    });
    sim_.SetHandler(12003, [](const Request&, ArgReader&, ResultWriter& out) {
        // This handler sends both values and an error code, the other case from the empty reply
        // above.
        out.Short(4).Short(5);
        return Reply{2561, {}};
    });
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        COM_BAUD_RATE baud = COM_BAUD_9600;
        sim_.SetBinaryAvailable(binary);
        ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
        // The preset text must survive: an error reply without results leaves the buffer alone,
        // whereas a refused overlong text empties it.
        char name[32] = "kept";
        EXPECT_EQ(CSV_GetInstrumentName(name, sizeof name), 2051);
        EXPECT_STREQ(name, "kept");
        // Results that come with an error code are decoded all the same.
        short a = 0, b = 0;
        EXPECT_EQ(CTL_GetUpCounter(a, b), 2561);
        // Weighting the first value by ten gives 4*10+5 = 45, so swapped results would show up as
        // 54.
        EXPECT_EQ(a * 10 + b, 45);
        COM_ClosePort();
    }
}

TEST_F(CallTest, UnknownProcedureAndNotConnected) {
    // Without a connection the call fails on the library's side with 3104.
    EXPECT_EQ(COM_NullProc(), 3104);
    Connect();
    short a, b;
    // No handler is set for this procedure, so the instrument itself answers that it doesn't know
    // it.
    EXPECT_EQ(CTL_GetUpCounter(a, b), 3081);
    short c;
    a = b = c = 77;
    sim_.InjectFault(Fault::Silence);
    EXPECT_EQ(CSV_GetSWVersion(a, b, c), 3077);
    EXPECT_EQ(a + b + c, 3 * 77) << "a failed call leaves the outputs alone";
}

}  // namespace
}  // namespace rpc_test
