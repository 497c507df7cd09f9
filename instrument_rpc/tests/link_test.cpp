// The serial link: sending with byte stuffing, line assembly, time-outs, parameters.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "instrument_rpc/src/state.h"
#include "instrument_rpc/tests/link_fixture.h"

namespace rpc_test {
namespace {

using LineTest = LinkTest;

// Three bytes become five in binary: 0x0D goes out as DD 02, 0xDD is doubled and 0x41 stays. With
// the plain CR LF that makes 7 bytes. In ASCII the same bytes pass unchanged, 3 + 2 = 5.
TEST_F(LineTest, BinarySendStuffsCrAndEscapeButNotTheTerminator) {
    Connect(true);
    const uint8_t bytes[] = {0x0D, 0xDD, 0x41};
    ASSERT_EQ(COM_Output(bytes, 3), 0);
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(7, 2000));
    EXPECT_EQ(FromPc(), std::string("\xDD\x02\xDD\xDD\x41\r\n", 7));

    COM_SetComFormat(COM_ASCII);
    runner_.Recorder().Clear();
    ASSERT_EQ(COM_Output(bytes, 3), 0);
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(5, 2000));
    EXPECT_EQ(FromPc(), std::string("\x0D\xDD\x41\r\n", 5));
}

TEST_F(LineTest, LinesAreAssembledFromWhatArrives) {
    Connect();
    // Escapes are undone on input although the link is in ASCII here, and "@" is a complete line
    // without a terminator. The split literals are needed because a hex escape takes every hex
    // digit that follows: \x02B would be read as one character.
    struct Case {
        std::string sent;
        std::string line;
    } cases[] = {
        {"%R1P,0,1:0\r\n", "%R1P,0,1:0"},
        {"\n\x01\x7F\xDDxy\r\n", "xy"},  // control bytes before a line are dropped
        {std::string("A\xDD\x02"
                     "B\xDD\xDD"
                     "C\r\n"),
         std::string("A\rB\xDD"
                     "C")},
        {"@", "@"},
    };
    for (const auto& c : cases) {
        runner_.Send(c.sent);
        char buffer[64];
        short length = -1;
        ASSERT_EQ(COM_Input(buffer, sizeof buffer, length), 0) << c.line;
        EXPECT_EQ(std::string(buffer, length), c.line);
    }
}

TEST_F(LineTest, TimeOutsAndOverflow) {
    Connect();
    char buffer[16];
    short length;
    // With a time-out of 0 and nothing received, the read gives up with 3077.
    COM_SetTimeOut(0);
    EXPECT_EQ(COM_Input(buffer, sizeof buffer, length), 3077);
    // The unit is seconds, and the fixture's clock runs five times faster, so this waits about 200
    // ms of real time.
    COM_SetTimeOut(1);
    // A line that goes silent right after an escape byte ends in the time-out, not a hang.
    runner_.Send("ab\xDD");
    EXPECT_EQ(COM_Input(buffer, sizeof buffer, length), 3077);
    // The unfinished "ab" and its escape must go, or they would become the start of the next line.
    COM_ResetBuffers();
    // 40 characters do not fit 16 bytes: the call reports 3100 and the full buffer size as length,
    // yet the text still ends with a null inside the buffer.
    runner_.Send(std::string(40, 'z') + "\r\n");
    EXPECT_EQ(COM_Input(buffer, sizeof buffer, length), 3100);
    EXPECT_EQ(length, 16);
    EXPECT_LT(std::strlen(buffer), sizeof buffer);
}

// Under the fake clock a request that is never answered ends at once by the link's time-out,
// taken from the clock; a hang here is caught by the test's time limit.
TEST_F(LineTest, UnansweredRequestEndsAtOnceUnderTheFakeClock) {
    Connect();
    sim_.InjectFault(instrument_sim::rpc::Fault::Silence);
    // Connecting comes first, under the scaled clock, since the simulator answers in real time.
    // The scoped clock is declared after the fake one, so it is undone before the fake is
    // destroyed.
    platform::FakeClock fake(0);
    platform::ScopedClock scoped(fake);
    COM_SetTimeOut(5);
    EXPECT_EQ(COM_NullProc(), 3077);
    EXPECT_GE(fake.NowMs(), 5000u);
}

TEST_F(LineTest, LineThatHangsUpEndsTheWaitWithAReceiveError) {
    Connect();
    // The runner uses the master side, so it has to stop before that descriptor is replaced.
    runner_.Stop();
    // The far end goes away: the master side of the pair is closed under its descriptor.
    int null_fd = ::open("/dev/null", O_RDWR);
    ASSERT_GE(null_fd, 0);
    // dup2 closes the master and puts /dev/null under the same number in one step, so the
    // descriptor held by pty_ stays valid.
    ASSERT_GE(::dup2(null_fd, pty_.MasterFd()), 0);
    ::close(null_fd);
    COM_SetTimeOut(-1);
    char buffer[16];
    short length;
    EXPECT_EQ(COM_Input(buffer, sizeof buffer, length), 3076);
    EXPECT_EQ(COM_NullProc(), 3075) << "a call fails on its request";
}

TEST_F(LineTest, ParametersAndTheirChecks) {
    COM_PARAMS p{0, 0, 0, 7, 1, 9};
    EXPECT_EQ(COM_SetParams(static_cast<COM_PARAMS_TYPE>(0), p), 0);  // stored unchecked
    COM_PARAMS got{};
    COM_GetParams(static_cast<COM_PARAMS_TYPE>(0), got);
    // The 0 stored in set 0 above does not show: the read returns the active baud, 2.
    EXPECT_EQ(got.baud, 2) << "every set reads back as the active set";
    EXPECT_EQ(COM_SetTerminator(static_cast<COM_PARAMS_TYPE>(1), "\r"), 2);
    EXPECT_EQ(COM_SetTerminator(static_cast<COM_PARAMS_TYPE>(0), "\rx"), 0);
    EXPECT_EQ(COM_SetPCAccuracy(16), 2);
    EXPECT_EQ(COM_SetMode(static_cast<COM_MODE>(2)), 5);

    COM_PARAMS seven_none{2, 0, 0, 1, 1, 1};
    EXPECT_EQ(COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), seven_none), 2);
    EXPECT_EQ(seven_none.parity, 1) << "parity 0 becomes 1 in the caller's record";
    COM_PARAMS bad_baud{5, 1, 1, 1, 1, 1};
    EXPECT_EQ(COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), bad_baud), 2);

    EXPECT_EQ(COM_OpenPort(24), 2);
    // In local mode COM4 "opens" with 0 though its path does not exist, because no port is
    // touched. Remote calls then end with 5.
    COM_SetMode(COM_LOCAL);
    EXPECT_EQ(COM_OpenPort(3), 0);
    EXPECT_FALSE(garvik::Link().port.IsOpen());
    EXPECT_EQ(COM_NullProc(), 5);
    COM_SetMode(COM_REMOTE);
    EXPECT_EQ(COM_End(), 0);
    EXPECT_EQ(COM_End(), 10);
    EXPECT_EQ(COM_OpenPort(2), 10);
    // TearDown calls COM_End again, so the library is initialised once more after the two ends
    // above.
    COM_Init();
}

TEST_F(LineTest, NewParametersAreAnnouncedThenApplied) {
    Connect();
    COM_PARAMS same{};
    COM_GetParams(static_cast<COM_PARAMS_TYPE>(1), same);
    ASSERT_EQ(COM_SetParams(static_cast<COM_PARAMS_TYPE>(1), same), 0);
    // Setting the values already in use sends no request at all.
    EXPECT_TRUE(sim_.Requests().empty());

    ASSERT_EQ(COM_SetBaudRate(COM_BAUD_19200), 0);
    auto requests = sim_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].number, 105);
    // 27 is the instrument's code for 19200, and the terminator travels as escaped hex, not as raw
    // CR LF, which would end the request early.
    EXPECT_EQ(requests[0].args, "0,0,27,1,1,\"\\x0d\\x0a\",1,1");
    EXPECT_EQ(pty_.Line().baud, 19200u);
    COM_BAUD_RATE baud;
    EXPECT_EQ(COM_GetBaudRate(baud), 0);
    EXPECT_EQ(baud, COM_BAUD_19200);
}

TEST_F(LineTest, PortThatCannotBeOpenedShowsTheBox) {
    // Index 3 is COM4, mapped to a path that does not exist. The box appears even though SetUp
    // switched the dialogs off.
    EXPECT_EQ(COM_OpenPort(3), 3103);
    auto shown = boxes_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "OpenConnection");
    // Only the start of the text is compared, since the error number that follows comes from the
    // system.
    EXPECT_EQ(shown[0].text.rfind("Port: COM4, Error ", 0), 0u) << shown[0].text;
}

TEST_F(LineTest, SecondInitClosesThePort) {
    Connect();
    ASSERT_TRUE(garvik::Link().port.IsOpen());
    COM_Init();
    EXPECT_FALSE(garvik::Link().port.IsOpen());
    // The port can be opened again at once (nothing holds it).
    COM_BAUD_RATE baud = COM_BAUD_9600;
    EXPECT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
}

}  // namespace
}  // namespace rpc_test

namespace rpc_test {
namespace {

TEST(Banner, NameVersionOfTheLibraryFileAndBuildDate) {
    SW_VERSION v{};
    ASSERT_EQ(COM_WinVersion(v), 0);
    EXPECT_STREQ(v.name, "TEKVOR/WIN-32");
    short major = -1, minor = -1, build = -1;
    ASSERT_EQ(COM_GetWinSWVersion(major, minor, build), 0);
    ASSERT_GE(major, 0) << "the library file carries its version block";
    char expected[16];
    // The minor number is padded to two digits: 2 and 5 give "2.05".
    std::snprintf(expected, sizeof expected, "%d.%02d", major, minor);
    EXPECT_STREQ(v.version, expected);
    EXPECT_EQ(std::strlen(v.date), 11u) << v.date;
    EXPECT_EQ(v.date[3], ' ');
}

}  // namespace
}  // namespace rpc_test
