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

void WritePortMap(const std::string& body) {
    const std::string path = platform::ResolveInWindowsDir("ports.ini");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("[Ports]\r\n" + body).c_str(), f);
    std::fclose(f);
}

TEST(PortList, ListsTheMappedPortsThatOpenInOrderAndUsbLast) {
    Pty com2, com7, com12, com255;
    ASSERT_FALSE(com255.slave().empty());
    const platform::testing::PortHolder holder(com7.slave());
    ASSERT_TRUE(holder.Held());
    // COM9 names a device that is not there; COM256 is no port.
    WritePortMap("COM12=" + com12.slave() + "\r\nCOM2=" + com2.slave() + "\r\nCOM7=" +
                 com7.slave() + "\r\nCOM9=/dev/no-such-device\r\nCOM255=" + com255.slave() +
                 "\r\nCOM256=" + com2.slave() + "\r\nUSB=/dev/no-such-usb\r\n");

    const travan::PortList* list = nullptr;
    const int count = travan::BuildPortList(&list, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, (travan::PortList{"COM2", "COM12", "COM255", "USB"}));
    EXPECT_EQ(count, 4);

    // The probe closed every port again: each can be opened now.
    platform::SerialPort port;
    EXPECT_TRUE(port.Open("COM2"));
}

TEST(PortList, TheProbeLeavesTheLineSettingsAlone) {
    Pty com1;
    termios before{};
    ASSERT_EQ(::tcgetattr(com1.master(), &before), 0);
    ASSERT_TRUE(before.c_lflag & ECHO);  // a fresh terminal echoes
    WritePortMap("COM1=" + com1.slave() + "\r\n");
    EXPECT_EQ(travan::ProbePorts(), (travan::PortList{"COM1", "USB"}));
    termios after{};
    ASSERT_EQ(::tcgetattr(com1.master(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(PortList, IsKeptUntilARefreshIsAsked) {
    Pty com3, com4;
    WritePortMap("COM3=" + com3.slave() + "\r\n");
    const travan::PortList* first = nullptr;
    ASSERT_EQ(travan::BuildPortList(&first, true), 2);

    WritePortMap("COM3=" + com3.slave() + "\r\nCOM4=" + com4.slave() + "\r\n");
    const travan::PortList* again = nullptr;
    EXPECT_EQ(travan::BuildPortList(&again, false), 2);
    EXPECT_EQ(again, first);  // the same process-wide list
    EXPECT_EQ(travan::BuildPortList(&again, true), 3);
    EXPECT_EQ(again, first);
    EXPECT_EQ(*again, (travan::PortList{"COM3", "COM4", "USB"}));
}

TEST(PortList, WithNoPortAvailableHoldsOnlyUsb) {
    Pty com1;
    const platform::testing::PortHolder holder(com1.slave());
    ASSERT_TRUE(holder.Held());
    WritePortMap("COM1=" + com1.slave() + "\r\nCOM5=/dev/no-such-device\r\n");
    EXPECT_EQ(travan::ProbePorts(), (travan::PortList{"USB"}));
    WritePortMap("");
    EXPECT_EQ(travan::ProbePorts(), (travan::PortList{"USB"}));
}

}  // namespace
