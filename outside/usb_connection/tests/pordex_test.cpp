/*
 * Exercises the process-wide USB connection against a pseudo-terminal instead of real hardware.
 * The fixture writes a ports.ini into a temporary folder, names the terminal's slave end as the
 * USB device and points SUITE_WINDOWS_DIR at that folder, so the functions under test find it by
 * their normal lookup. The connection outlives a single test, so each teardown closes it;
 * otherwise the next test would start with the previous device still open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "outside/usb_connection/pordex.h"
#include "platform/files.h"
#include "platform/serial_port.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "tools/instrument_sim/harness/instrument_runner.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace {

using instrument_sim::EchoInstrument;
using instrument_sim::InstrumentRunner;
using instrument_sim::PtyPair;

// A Windows folder of its own with a ports.ini whose USB entry is `device`.
class UsbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty_.Ok()) << pty_.Error();
        MapUsb(pty_.SlavePath());
    }
    void TearDown() override { DeletePordexConnection(); }
    void MapUsb(const std::string& device) {
        ASSERT_TRUE(platform::WriteFileAtomically(
            (dir_ / "ports.ini").string(), "[Ports]\r\nCOM1=/dev/null\r\nUSB=" + device + "\r\n"));
    }
    // Reads until `count` bytes came or a second passed.
    std::string ReadSome(size_t count) {
        std::string got;
        // The limit is on real time, so a lost reply yields a short string and a failed comparison
        // instead of a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            char buffer[64];
            int n = -1;
            if (!ReadPordexDataPackage(buffer, sizeof buffer, &n)) break;
            got.append(buffer, size_t(n));
            // An empty read succeeds with a count of 0, so the loop pauses here for up to 10 ms
            // instead of spinning.
            if (n == 0) WaitPordexData(10);
        }
        return got;
    }
    // Declaration order matters: the folder must exist before its path is taken and put into the
    // environment, and on destruction the variable is restored before the folder object goes.
    const platform::testing::ScopedTempDir tmp_{"usb"};
    const std::filesystem::path dir_ = tmp_.path();
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", tmp_.path()};
    PtyPair pty_;
};

TEST_F(UsbTest, LinesGoBothWaysOverTheMappedDevice) {
    EchoInstrument echo;
    InstrumentRunner runner(pty_, echo);
    ASSERT_TRUE(runner.Start());
    ASSERT_NE(GetPordexStatus(), 0);
    ASSERT_NE(CreatePordexConnection(), 0);
    EXPECT_NE(CreatePordexConnection(), 0);  // already open: kept

    const std::string line = "%K7Q,5003:\r\n";
    int written = -1;
    ASSERT_NE(WritePordexDataPackage(line.data(), int(line.size()), &written), 0);
    EXPECT_EQ(written, int(line.size()));
    EXPECT_EQ(ReadSome(line.size()), line);
    // The runner's record shows that the line reached the far end; the bytes read back could not
    // prove that if the terminal itself had echoed them.
    EXPECT_EQ(runner.Recorder().FromPc(), line);
}

TEST_F(UsbTest, ReadReturnsAtOnceWhenNothingIsPending) {
    ASSERT_NE(CreatePordexConnection(), 0);
    char buffer[16];
    int n = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(ReadPordexDataPackage(buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    // A zero wait only asks whether input is pending, so a silent line gives 0.
    EXPECT_EQ(WaitPordexData(0), 0);
}

TEST_F(UsbTest, NoConnectionNoDevice) {
    char buffer[4];
    int n = -1;
    EXPECT_EQ(ReadPordexDataPackage(buffer, 4, &n), 0);  // not connected yet
    // The count starts at -1 to show that a failing call still sets it to 0.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(WritePordexDataPackage("c\r\n", 3, &n), 0);
    EXPECT_NE(DeletePordexConnection(), 0);  // harmless without a connection

    MapUsb((dir_ / "no-such-device").string());
    EXPECT_EQ(GetPordexStatus(), 0);
    EXPECT_EQ(CreatePordexConnection(), 0);
    std::filesystem::remove(dir_ / "ports.ini");
    // Nothing creates this folder, so no ports.ini is found there. The override lasts to the end
    // of the test and hides the fixture's own.
    const platform::testing::ScopedEnv empty("SUITE_WINDOWS_DIR", (dir_ / "empty").string());
    // The default map: first ttyACM.
    EXPECT_EQ(GetPordexStatus() != 0, std::filesystem::exists("/dev/ttyACM0"));
}

TEST_F(UsbTest, ConnectionIsExclusiveAndReopens) {
    ASSERT_NE(CreatePordexConnection(), 0);
    platform::SerialPort other;
    EXPECT_FALSE(other.Open(pty_.SlavePath()));
    DeletePordexConnection();
    EXPECT_TRUE(other.Open(pty_.SlavePath()));
    EXPECT_EQ(CreatePordexConnection(), 0);  // now the other holds it
    other.Close();
    EXPECT_NE(CreatePordexConnection(), 0);
}

TEST_F(UsbTest, UnpluggedDeviceMakesReadsFail) {
    auto gone = std::make_unique<PtyPair>();
    ASSERT_TRUE(gone->Ok());
    MapUsb(gone->SlavePath());
    ASSERT_NE(CreatePordexConnection(), 0);
    // Destroying the pair closes the master end, which the open slave sees as a hang-up. A read
    // that fails, or an empty one with the hang-up reported by poll, then returns 0.
    gone.reset();  // the far end is gone
    char buffer[8];
    int n = -1;
    EXPECT_EQ(ReadPordexDataPackage(buffer, sizeof buffer, &n), 0);
    EXPECT_EQ(n, 0);
}

}  // namespace
