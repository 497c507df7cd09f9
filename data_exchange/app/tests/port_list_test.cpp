/*
 * Checks how the offered ports are built from the port map, and how a single port is then probed.
 * Each test first writes a new ports.ini that maps COM names to pseudo-terminals or to missing
 * paths, then queries the travan functions, which see a port only through that map. The list is
 * shared by the whole process, so a test that has just changed the map asks for a refresh to see
 * it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data_exchange/app/core/port_list.h"
#include "platform/paths.h"
#include "platform/serial_port.h"
#include "platform/testing/pty.h"
#include "platform/testing/temp_dir.h"
#include "platform/unique_fd.h"

namespace {

using platform::testing::Pty;

using platform::UniqueFd;

// Mode "wb" replaces the previous map entirely and keeps the CR LF endings as given, so the body
// must end each entry with its own. A failed assertion here returns from this helper only; the
// calling test runs on.
void WritePortMap(const std::string& body) {
    const std::string path = platform::ResolveInWindowsDir("ports.ini");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("[Ports]\r\n" + body).c_str(), f);
    std::fclose(f);
}

TEST(PortList, ListsComOneToFourAndTheMappedPortsWhetherTheyOpenOrNotAndUsbLast) {
    Pty com2, com7, com12, com255;
    ASSERT_FALSE(com255.slave().empty());
    // Taken before the list is built and kept to the end of the test, so COM7 is busy both when
    // listed and when probed.
    const platform::testing::PortHolder holder(com7.slave());
    ASSERT_TRUE(holder.Held());
    // COM9 names a device that is not there; COM256 is no port.
    WritePortMap("COM12=" + com12.slave() + "\r\nCOM2=" + com2.slave() + "\r\nCOM7=" +
                 com7.slave() + "\r\nCOM9=/dev/no-such-device\r\nCOM255=" + com255.slave() +
                 "\r\nCOM256=" + com2.slave() + "\r\nUSB=/dev/no-such-usb\r\n");

    const travan::PortList* list = nullptr;
    const int count = travan::BuildPortList(&list, true);
    ASSERT_NE(list, nullptr);
    // Ordered by port number, not by the map's order or as text: COM12 is written first yet
    // follows COM9. COM2 is both fixed and mapped but appears once, so four fixed, four more
    // mapped and USB make 9.
    EXPECT_EQ(*list, (travan::PortList{"COM1", "COM2", "COM3", "COM4", "COM7", "COM9", "COM12",
                                       "COM255", "USB"}));
    EXPECT_EQ(count, 9);

    // Nothing was opened to list them; whether a port can be used is asked of the port itself.
    EXPECT_TRUE(travan::PortOpensExclusively("COM2"));
    EXPECT_FALSE(travan::PortOpensExclusively("COM7"));  // held
    EXPECT_FALSE(travan::PortOpensExclusively("COM9"));
    EXPECT_FALSE(travan::PortOpensExclusively("COM1"));  // not mapped
}

TEST(PortList, TellsAPortWithoutADeviceFromOneThatIsHeld) {
    Pty com3, com4;
    const platform::testing::PortHolder holder(com4.slave());
    ASSERT_TRUE(holder.Held());
    WritePortMap("COM3=" + com3.slave() + "\r\nCOM4=" + com4.slave() +
                 "\r\nCOM5=/dev/no-such-device\r\n");
    EXPECT_FALSE(travan::PortHasNoDevice("COM3"));
    // A held port still has its device; being busy is not being absent.
    EXPECT_FALSE(travan::PortHasNoDevice("COM4"));
    EXPECT_TRUE(travan::PortHasNoDevice("COM5"));
    EXPECT_TRUE(travan::PortHasNoDevice("COM6"));  // not mapped
    EXPECT_TRUE(travan::PortHasNoDevice("USB"));
}

TEST(PortList, AnOpenCheckLeavesTheLineSettingsAlone) {
    Pty com1;
    termios before{};
    ASSERT_EQ(::tcgetattr(com1.master(), &before), 0);
    // Without echo set beforehand, an open that switched the line to raw mode could leave this
    // flag unchanged and go unnoticed.
    ASSERT_TRUE(before.c_lflag & ECHO);  // a fresh terminal echoes
    WritePortMap("COM1=" + com1.slave() + "\r\n");
    EXPECT_TRUE(travan::PortOpensExclusively("COM1"));
    EXPECT_FALSE(travan::PortHasNoDevice("COM1"));
    termios after{};
    ASSERT_EQ(::tcgetattr(com1.master(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(PortList, IsKeptUntilARefreshIsAsked) {
    Pty com3, com5;
    WritePortMap("COM3=" + com3.slave() + "\r\n");
    const travan::PortList* first = nullptr;
    // COM3 is already one of the fixed four, so mapping it adds nothing: 4 + USB = 5.
    ASSERT_EQ(travan::BuildPortList(&first, true), 5);

    WritePortMap("COM3=" + com3.slave() + "\r\nCOM5=" + com5.slave() + "\r\n");
    const travan::PortList* again = nullptr;
    EXPECT_EQ(travan::BuildPortList(&again, false), 5);
    EXPECT_EQ(again, first);  // the same process-wide list
    EXPECT_EQ(travan::BuildPortList(&again, true), 6);
    // The refresh refills the same list object, so a pointer obtained earlier now shows the new
    // six entries.
    EXPECT_EQ(again, first);
    EXPECT_EQ(*again, (travan::PortList{"COM1", "COM2", "COM3", "COM4", "COM5", "USB"}));
}

TEST(PortList, WithAnEmptyPortMapHoldsComOneToFourAndUsb) {
    WritePortMap("");
    EXPECT_EQ(travan::OfferedPorts(), (travan::PortList{"COM1", "COM2", "COM3", "COM4", "USB"}));
}

}  // namespace
