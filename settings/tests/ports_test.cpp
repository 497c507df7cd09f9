/*
 * Runs the port probe and the port list against pseudo terminals in place of serial devices. Map
 * writes a port name and a device path to ports.ini in a temporary Windows folder, and the names
 * are resolved through that file. A PortHolder keeps a device busy for as long as the object
 * lives. EnumComPorts keeps its list between calls, so the list test asks for a refresh before its
 * first comparison.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "platform/testing/pty.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/serial_port_util.h"
#include "tools/instrument_sim/harness/pty_pair.h"

namespace {

using platform::testing::PortHolder;

std::vector<std::string> Names(int count, const PortListEntry* entries) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(entries[i].name);
        EXPECT_EQ(entries[i].flag, 1);
    }
    return names;
}

class Ports : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test maps a pseudo terminal
        // that failed to open.
        for (auto& pty : ptys_) ASSERT_TRUE(pty.Ok()) << pty.Error();
    }
    void Map(const std::string& port, const std::string& device) {
        ASSERT_TRUE(platform::WriteProfileString(dir_.File("ports.ini"), "Ports", port, device));
    }
    // dir_ has to be declared before windows_, because the variable takes its value from the
    // folder's path.
    const platform::testing::ScopedTempDir dir_{"settings-ports"};
    const platform::testing::ScopedEnv windows_{"SUITE_WINDOWS_DIR", dir_.path()};
    instrument_sim::PtyPair ptys_[4];
};

}  // namespace

TEST_F(Ports, IsOpenTellsABusyOrMissingPortFromAFreeOne) {
    Map("COM3", ptys_[0].SlavePath());
    Map("USB", ptys_[1].SlavePath());
    EXPECT_EQ(CSerialPortUtil::IsOpen("COM3"), 0);
    EXPECT_EQ(CSerialPortUtil::IsOpen(ptys_[0].SlavePath()), 0);
    {
        PortHolder other(ptys_[0].SlavePath());
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(CSerialPortUtil::IsOpen("COM3"), 1);
        EXPECT_EQ(CSerialPortUtil::IsOpen(ptys_[0].SlavePath()), 1);
    }
    EXPECT_EQ(CSerialPortUtil::IsOpen("COM3"), 0) << "free again once the other process ended";
    EXPECT_EQ(CSerialPortUtil::IsOpen("COM4"), 1) << "not mapped";
    EXPECT_EQ(CSerialPortUtil::IsOpen("USB"), 1) << "not a port name";
    EXPECT_EQ(CSerialPortUtil::IsOpen(""), 1);
}

TEST_F(Ports, PortListOffersComOneToFourAndTheMappedPortsThenUsbAndIsKeptUntilRefreshed) {
    Map("COM1", ptys_[0].SlavePath());
    Map("COM2", ptys_[1].SlavePath());
    Map("COM12", ptys_[3].SlavePath());
    Map("COM7", dir_.File("no-such-device"));
    const PortHolder busy(ptys_[1].SlavePath());
    ASSERT_TRUE(busy.Held());

    // Held, absent or free alike: a device is looked for when a program connects.
    const PortListEntry* entries = nullptr;
    int count = EnumComPorts(&entries, 1);
    const std::vector<std::string> first = {"COM1", "COM2",         "COM3", "COM4",
                                            "COM7", "\\\\.\\COM12", "USB"};
    EXPECT_EQ(Names(count, entries), first);

    // With 0 as the second argument the new COM9 stays out; the call with 1 below picks it up and
    // places it by number, between COM7 and COM12.
    Map("COM9", ptys_[2].SlavePath());  // the list is kept
    count = EnumComPorts(&entries, 0);
    EXPECT_EQ(Names(count, entries), first);

    count = EnumComPorts(&entries, 1);
    EXPECT_EQ(Names(count, entries),
              (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4", "COM7", "COM9",
                                        "\\\\.\\COM12", "USB"}));
    // Index 6 is COM12 in its device form, mapped to ptys_[3], which nothing holds.
    EXPECT_EQ(CSerialPortUtil::IsOpen(entries[6].name), 0) << "a listed name opens as it stands";
}
