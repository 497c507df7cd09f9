/*
 * Tests serial ports against pseudo-terminals: SerialPort opens the slave end while the Pty helper
 * plays the device on the master end, sending bytes at once or later, reading back the line
 * settings, or hanging up. Port names are looked up in a ports.ini that the tests write into a
 * temporary folder. Time-outs are checked twice, with real time inside loose limits and with a
 * fake clock to the exact millisecond. The remaining tests cover exclusive opening, purging and
 * how a closed line differs from a silent one.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/serial_port.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using testing::ScopedEnv;
using testing::ScopedTempDir;
constexpr uint32_t kMax = SerialTimeouts::kMax;

// A bare pseudo-terminal pair: the port under test opens the slave, the test plays the far end.
class Pty {
public:
    // On failure slave_ stays empty, which the fixture's SetUp turns into a test failure. O_NOCTTY
    // keeps the terminal from becoming the controlling one of the test process.
    Pty() {
        master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        char name[128];
        if (!master_ || ::grantpt(master_.get()) || ::unlockpt(master_.get()) ||
            ::ptsname_r(master_.get(), name, sizeof name))
            return;
        slave_ = name;
    }
    ~Pty() { CloseMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const std::string& slave() const { return slave_; }
    int master() const { return master_.get(); }
    // A failed ASSERT leaves only this function. The calling test runs on, though it is marked as
    // failed.
    void Send(const std::string& bytes) const {
        ASSERT_EQ(::write(master_.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // The thread uses master_, so it must end before the master is closed. Assigning a new thread
    // to later_ first joins the one before it.
    void SendLater(int ms, std::string bytes) {
        later_ = std::jthread([this, ms, bytes] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            [[maybe_unused]] auto n = ::write(master_.get(), bytes.data(), bytes.size());
        });
    }
    // The join comes first; otherwise a late write could go to a closed descriptor, or to another
    // file that has been given the same number.
    void CloseMaster() {
        if (later_.joinable()) later_.join();
        master_.reset();
    }
    // On Linux, tcgetattr on the master reports the settings of the slave, so this shows what the
    // port under test has really set.
    termios Termios() const {
        termios tio{};
        tcgetattr(master_.get(), &tio);
        return tio;
    }

private:
    UniqueFd master_;
    std::string slave_;
    std::jthread later_;
};

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(pty.slave().empty()); }
    ScopedTempDir dir;
    // Makes the port lookup find ports.ini in the temporary folder. It needs dir to be initialised
    // first.
    ScopedEnv windows{"SUITE_WINDOWS_DIR", dir.path()};
    Pty pty;
};

// Reads the real steady clock, so a fake clock does not affect it. The cast cuts off fractions:
// 149.9 ms gives 149.
int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

TEST_F(SerialPortTest, PortMapFileNamesTheDevices) {
    // Names match without regard to case and are listed in capitals. COM0, COM256 and COMX are no
    // valid port numbers, and COM4 has no device, so these four lines are dropped. The list below
    // puts COM3 before COM10, which sorting as plain text would not.
    ASSERT_TRUE(WriteFileAtomically(dir.File("ports.ini"),
                                    "; test map\r\n[Ports]\r\nCOM3 = /dev/pts/7\r\ncom10=/dev/x\r\n"
                                    "USB=/dev/ttyACM0\r\nCOM0=/dev/bad\r\nCOM256=/dev/bad\r\n"
                                    "COMX=/dev/bad\r\nCOM4=\r\n"));
    EXPECT_EQ(DeviceForPort("COM3"), "/dev/pts/7");
    EXPECT_EQ(DeviceForPort("com10"), "/dev/x");
    EXPECT_EQ(DeviceForPort("USB"), "/dev/ttyACM0");
    EXPECT_EQ(DeviceForPort("COM1"), "");  // the file is the whole map
    EXPECT_EQ(DeviceForPort("COM4"), "");
    EXPECT_EQ(DeviceForPort("COM0"), "");
    EXPECT_EQ(MappedPortNames(), (std::vector<std::string>{"COM3", "COM10", "USB"}));
}

TEST_F(SerialPortTest, DefaultMapWithoutPortFile) {
    // Without a file, COMn stands for /dev/ttyS(n-1), so COM4 gives /dev/ttyS3. The list may be
    // longer than these four names.
    EXPECT_EQ(DeviceForPort("COM1"), "/dev/ttyS0");
    EXPECT_EQ(DeviceForPort("COM4"), "/dev/ttyS3");
    const auto names = MappedPortNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "COM1");
    EXPECT_EQ(names[3], "COM4");
}

TEST_F(SerialPortTest, OpenFailuresSayWhy) {
    ASSERT_TRUE(WriteFileAtomically(
        dir.File("ports.ini"),
        "[Ports]\r\nCOM3=/dev/no-such-device\r\nCOM4=" + dir.File("ports.ini") + "\r\n"));
    // The four reasons are a mapped device that does not exist, a name that is not in the map, a
    // regular file in place of a device (COM4 names ports.ini itself), and a path given directly,
    // which bypasses the map and reports the system's own error text.
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {{"COM3", "/dev/no-such-device"},
                 {"COM9", "not mapped"},
                 {"COM4", "not a serial device"},
                 {"/dev/no-such-device", std::strerror(ENOENT)}};
    for (const auto& c : cases) {
        SerialPort port;
        std::string error;
        EXPECT_FALSE(port.Open(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(SerialPortTest, OpensThroughThePortMapAndIsExclusive) {
    ASSERT_TRUE(WriteFileAtomically(dir.File("ports.ini"), "[Ports]\r\nCOM3=" + pty.slave()));
    SerialPort first;
    std::string error;
    ASSERT_TRUE(first.Open("COM3", &error)) << error;
    EXPECT_EQ(first.Device(), pty.slave());
    EXPECT_TRUE(first.IsPseudoTerminal());

    SerialPort second;
    // The first port was opened by its mapped name and this one by its device path. The exclusion
    // goes by the device, not by the name used.
    EXPECT_FALSE(second.Open(pty.slave(), &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;

    // The child exits with 0 when its Open is refused, the wanted result. It uses _exit so that
    // the copy of first it inherited is not destroyed there.
    const pid_t child = ::fork();
    if (child == 0) {
        SerialPort other;
        ::_exit(other.Open("COM3") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened it";

    // The child has already been waited for, so no descriptor it inherited can still hold the
    // device when first lets go.
    first.Close();
    EXPECT_TRUE(second.Open("COM3", &error)) << error;
    SerialPort moved(std::move(second));
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(SerialPortTest, FarEndSeesBaudStopBitsAndParityCheck) {
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    // A Linux pseudo-terminal forces eight data bits and clears PARENB, so neither can be read
    // back here. Stop bits, INPCK and PARODD do come through and stand in for them. One and a half
    // stop bits are expected as CSTOPB, like two.
    struct Case {
        SerialLineSettings line;
        speed_t baud;
        bool cstopb, inpck, parodd;
    } cases[] = {
        {{9600, 8, Parity::None, StopBits::One, false}, B9600, false, false, false},
        {{19200, 7, Parity::Even, StopBits::One, true}, B19200, false, true, false},
        {{38400, 7, Parity::Odd, StopBits::Two, true}, B38400, true, true, true},
        {{115200, 8, Parity::None, StopBits::OnePointFive, false}, B115200, true, false, false},
        {{2400, 8, Parity::Odd, StopBits::One, false}, B2400, false, false, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(port.SetLine(c.line)) << c.line.baud;
        const termios tio = pty.Termios();
        EXPECT_EQ(cfgetospeed(&tio), c.baud) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.cstopb) << c.line.baud;
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.inpck) << c.line.baud;
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.parodd) << c.line.baud;
        // In canonical mode input would be held back until a line end, and with ECHO the port
        // would send received bytes back.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << "the port must be raw";
    }
    // Settings the line cannot have are refused and the old ones stay.
    for (SerialLineSettings bad : {SerialLineSettings{12345}, SerialLineSettings{9600, 9}}) {
        EXPECT_FALSE(port.SetLine(bad));
        const termios tio = pty.Termios();
        // The 2400 comes from the last row of the table above, so a new last row changes what is
        // expected here.
        EXPECT_EQ(cfgetospeed(&tio), B2400);
        EXPECT_EQ(port.Line().baud, 2400u);
    }
}

TEST_F(SerialPortTest, ReadTimeOutsKeepTheirWindowsMeaning) {
    // The time-outs are listed as interval, multiplier per byte, and constant. Asking for 4 bytes
    // with {0, 30, 30} allows 4 * 30 + 30 = 150 ms, so the one queued byte is returned after about
    // that time. The lower limits lie a little under the nominal wait, and the upper ones leave
    // room for a busy machine.
    struct Case {
        const char* what;
        SerialTimeouts timeouts;
        std::string queued;  // sent before the read
        int late_ms;         // then one byte this late (-1: none)
        size_t ask;
        long expect;
        int min_ms, max_ms;
    } cases[] = {
        {"MAXDWORD interval returns what is queued", {kMax, 0, 0}, "", -1, 10, 0, 0, 60},
        {"MAXDWORD interval returns queued bytes", {kMax, 0, 0}, "abc", -1, 10, 3, 0, 60},
        {"total constant", {0, 0, 150}, "", -1, 4, 0, 140, 500},
        {"total multiplier times bytes", {0, 30, 30}, "x", -1, 4, 1, 140, 500},
        {"interval after the last byte", {60, 0, 0}, "ab", -1, 10, 2, 50, 400},
        {"full buffer ends the read early", {0, 0, 2000}, "abcd", -1, 4, 4, 0, 200},
        {"all zero waits until the buffer is full", {0, 0, 0}, "ab", 120, 3, 3, 100, 1000},
        {"MAXDWORD both returns on the first byte", {kMax, kMax, 1500}, "", 100, 8, 1, 80, 900},
        {"MAXDWORD both times out", {kMax, kMax, 120}, "", -1, 8, 0, 110, 500},
    };
    for (const auto& c : cases) {
        SerialPort port;
        ASSERT_TRUE(port.Open(pty.slave()));
        // The cases share one pseudo-terminal, so nothing left by an earlier case may reach this
        // one.
        port.Purge(true, true);
        port.SetTimeouts(c.timeouts);
        if (!c.queued.empty()) pty.Send(c.queued);
        // Bytes written to the master reach the slave with a delay. A read that returns at once
        // would otherwise miss them.
        if (!c.queued.empty()) port.WaitReadable(500);
        // Timed from before the late byte is scheduled: it cannot come sooner than that.
        const auto start = std::chrono::steady_clock::now();
        if (c.late_ms >= 0) pty.SendLater(c.late_ms, "z");
        std::string buf(c.ask, '\0');
        EXPECT_EQ(port.Read(buf.data(), buf.size()), c.expect) << c.what;
        const auto ms = MsSince(start);
        EXPECT_GE(ms, c.min_ms) << c.what;
        EXPECT_LE(ms, c.max_ms) << c.what;
        // Sends nothing; the assignment inside joins the case's late writer, if there was one,
        // before the next case begins.
        pty.SendLater(0, "");
    }
}

TEST_F(SerialPortTest, QueuedCountAndPurge) {
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    EXPECT_EQ(port.QueuedInput(), 0u);
    EXPECT_FALSE(port.WaitReadable(30));
    pty.Send("hello");
    ASSERT_TRUE(port.WaitReadable(500));
    EXPECT_EQ(port.QueuedInput(), 5u);
    // Only input is purged here: the first flag is for input, the second for output.
    EXPECT_TRUE(port.Purge(true, false));
    EXPECT_EQ(port.QueuedInput(), 0u);
    // With this setting the read returns at once instead of waiting for a byte that will not come.
    port.SetTimeouts({kMax, 0, 0});
    char c;
    EXPECT_EQ(port.Read(&c, 1), 0);
}

TEST_F(SerialPortTest, WriteTimesOutWhenTheFarEndDoesNotRead) {
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    SerialTimeouts t;
    t.write_total_constant_ms = 150;
    port.SetTimeouts(t);
    // One mebibyte is more than the terminal buffers hold, so the write has to stall. It then
    // returns the part it got rid of, not an error.
    const std::string big(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    const long n = port.Write(big);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, long(big.size()));
    EXPECT_GE(MsSince(start), 140);
}

TEST_F(SerialPortTest, TimedOutReadSleepsAndAHangUpEndsARead) {
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    port.SetTimeouts({0, 0, 300});
    rusage before{}, after{};
    // Counts the CPU time of this thread alone. A wait that polled in a busy loop would use close
    // to 300000 microseconds, while the limit is 50000.
    getrusage(RUSAGE_THREAD, &before);
    char buf[4];
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    getrusage(RUSAGE_THREAD, &after);
    auto us = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000L + r.ru_utime.tv_usec +
               r.ru_stime.tv_usec;
    };
    EXPECT_LT(us(after) - us(before), 50000) << "CPU time of a 300 ms wait";

    // The far end goes away: an endless read fails instead of hanging.
    port.SetTimeouts({});
    pty.CloseMaster();
    EXPECT_EQ(port.Read(buf, sizeof buf), -1);
}

// Under the fake clock every bounded wait on a silent line ends at once, having taken its time
// from the clock; a hang here is caught by the test's time limit.
TEST_F(SerialPortTest, FakeClockTimesOutEveryWaitAtOnce) {
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    FakeClock fake(0);
    // From here on the port takes its time from fake, which the waits move forward themselves. The
    // exact differences below rely on that.
    ScopedClock scope(fake);
    struct Case {
        const char* what;
        // The waits can be worked out by hand: 64 bytes at 10 ms each plus 1360 ms make 2000 ms.
        SerialTimeouts timeouts;
        size_t ask;
        uint64_t takes_ms;
    } cases[] = {
        {"total constant", {0, 0, 2000}, 4, 2000},
        {"multiplier and constant", {0, 10, 1360}, 64, 2000},
        {"MAXDWORD both", {kMax, kMax, 2000}, 8, 2000},
        {"interval after a byte", {500, 0, 0}, 4, 500},
    };
    for (const auto& c : cases) {
        port.SetTimeouts(c.timeouts);
        // The interval runs from a received byte, so the case with 500 needs one in the queue
        // first. It then returns that byte after 500 ms.
        const bool byte_first = c.timeouts.read_interval_ms == 500;
        if (byte_first) {
            pty.Send("a");
            ASSERT_TRUE(port.WaitReadable(0));
        }
        const uint64_t before = fake.NowMs();
        char buf[64];
        EXPECT_EQ(port.Read(buf, c.ask), byte_first ? 1 : 0) << c.what;
        EXPECT_EQ(fake.NowMs() - before, c.takes_ms) << c.what;
    }
    const uint64_t before = fake.NowMs();
    EXPECT_FALSE(port.WaitReadable(2000));
    EXPECT_EQ(fake.NowMs() - before, 2000u);

    SerialTimeouts t;
    t.write_total_constant_ms = 2000;
    port.SetTimeouts(t);
    const std::string big(1 << 20, 'x');
    const long n = port.Write(big);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, long(big.size())) << "nobody reads the far end";
}

TEST(SerialPortHangUp, AGoneLineIsToldFromAnEmptyOneInEveryReadMode) {
    struct Case {
        const char* what;
        SerialTimeouts timeouts;
    } cases[] = {
        {"returns at once", {kMax, 0, 0}},
        {"returns on the first byte", {kMax, kMax, 200}},
        {"total time-out", {0, 0, 200}},
        {"interval only", {50, 0, 0}},
    };
    for (const auto& c : cases) {
        // A closed master cannot be opened again, so each case needs its own pair.
        Pty pty;
        SerialPort port;
        ASSERT_TRUE(port.Open(pty.slave())) << c.what;
        port.SetTimeouts(c.timeouts);
        char buf[8];
        EXPECT_FALSE(port.HungUp()) << c.what;
        // Only these two modes are tried on an empty line. The interval-only mode has no limit for
        // the first byte and would wait without end.
        if (c.timeouts.read_interval_ms == kMax) {
            EXPECT_EQ(port.Read(buf, sizeof buf), 0) << c.what << ": an empty line";
        }
        pty.Send("ab");
        ASSERT_TRUE(port.WaitReadable(500));
        // Takes everything that was sent, so the -1 after the hang-up cannot be confused with
        // leftover input.
        EXPECT_EQ(port.Read(buf, 2), 2) << c.what;

        pty.CloseMaster();
        EXPECT_TRUE(port.HungUp()) << c.what;
        EXPECT_EQ(port.Read(buf, sizeof buf), -1) << c.what;
    }
}

// The reader that waits between reads: a wait ends on a byte, on the deadline or on a gone line
// (an endless wait too).
TEST(SerialPortWaitAndTake, WaitsForInputAndTakesWhatIsQueued) {
    Pty pty;
    SerialPort port;
    ASSERT_TRUE(port.Open(pty.slave()));
    char buf[8];
    EXPECT_EQ(port.ReadQueued(buf, sizeof buf), 0) << "an empty line";
    {
        // The deadline is made under the fake clock, so the 300 ms pass at once. The block ends
        // before SendLater, whose thread sleeps in real time.
        FakeClock fake(0);
        ScopedClock scope(fake);
        EXPECT_EQ(port.WaitForInput(Deadline(300)), InputWait::Quiet);
        EXPECT_EQ(fake.NowMs(), 300u);
    }
    pty.SendLater(20, "abc");
    EXPECT_EQ(port.WaitForInput(Deadline(2000)), InputWait::Readable);
    // Takes only part of the queue. The next call returning one byte, 'c', shows that the rest was
    // kept in order.
    EXPECT_EQ(port.ReadQueued(buf, 2), 2);
    EXPECT_EQ(port.ReadQueued(buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'c');

    pty.CloseMaster();
    EXPECT_EQ(port.WaitForInput(Deadline::Never()), InputWait::HungUp);
    // Either 0 or -1 is accepted on a gone line. WaitForInput is the call that tells the two
    // states apart.
    EXPECT_LE(port.ReadQueued(buf, sizeof buf), 0);
}

}  // namespace
}  // namespace platform
