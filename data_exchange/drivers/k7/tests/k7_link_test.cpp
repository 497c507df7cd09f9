// Opening, identifying and closing the VK70 link, the format selection, and the USB reconnect.
#include "data_exchange/drivers/k7/tests/k7_fixture.h"

namespace travan::k7_test {
namespace {

using Fault = instrument_sim::K7Instrument::CommandFault;

// Adds nothing to K7Link. Each test makes its own K7Probe and opens it itself, because the opening
// is what is tested.
class K7Open : public K7Link {};

TEST_F(K7Open, SettingsTheDriverCannotUseFailSilently) {
    struct Case {
        const char* name;
        SETTINGS settings;
    };
    SETTINGS lf = Settings("LF");
    const Case cases[] = {{"baud 1200", Settings("CRLF", "1200")}, {"end mark LF", lf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        K7Probe driver;
        EXPECT_FALSE(driver.OpenPort("COM3", c.settings));
        EXPECT_FALSE(driver.IsLinkOpen());
    }
    // No box and no request: the settings are turned down before anything goes out to the
    // instrument.
    EXPECT_TRUE(boxes_.Shown().empty());
    EXPECT_TRUE(sim_.Snapshot().requests.empty());
}

TEST_F(K7Open, SettingsAreTakenOver) {
    K7Probe driver;
    SETTINGS s = Settings("CR", "38400");
    // The settings and the driver count differently: parity 3 in the settings becomes code 1 in
    // the driver, while the stop bits go from the text "2" to the number 2.
    s.stopBits = "2";
    s.parity = 3;
    ASSERT_TRUE(driver.OpenPort("COM3", s));
    EXPECT_EQ(driver.BaudRate(), 38400u);
    EXPECT_EQ(driver.DataBits(), 8);
    EXPECT_EQ(driver.StopBitsCode(), 2);
    EXPECT_EQ(driver.ParityCode(), 1);  // odd
    EXPECT_EQ(driver.EndMark(), "\r");
    // Read from the other end of the line, which shows that the speed reached the port and not
    // just the driver's fields.
    EXPECT_EQ(pty_.Line().baud, 38400u);
}

TEST_F(K7Open, IdentifiesOverBothLinks) {
    for (const char* port : {"COM3", "USB"}) {
        SCOPED_TRACE(port);
        K7Probe driver;
        ASSERT_TRUE(driver.OpenPort(port, Settings()));
        EXPECT_EQ(driver.Name(), "VK70");
        EXPECT_TRUE(driver.IsLinkOpen());
        EXPECT_EQ(driver.IsUsb(), std::string(port) == "USB");
        // CloseLink returns false here although it does close the link; the state is read from
        // IsLinkOpen.
        EXPECT_FALSE(driver.CloseLink());
        EXPECT_FALSE(driver.IsLinkOpen());
    }
    // One identification per opening, with the same request on both links.
    EXPECT_EQ(sim_.Snapshot().requests, (std::vector<std::string>{"%K7Q,5004:", "%K7Q,5004:"}));
    // Closed means closed: the USB connection is gone and the port free again.
    int n = 0;
    EXPECT_EQ(WritePordexDataPackage("x", 1, &n), 0);
    platform::SerialPort port;
    EXPECT_TRUE(port.Open("COM3"));
}

TEST_F(K7Open, IdentificationWithoutItsTagClosesTheLink) {
    // The damaged reply lacks the tag that identifies the instrument. The driver then keeps no
    // name and gives the port back, which the second opening below shows.
    sim_.FaultRequestReply(5004, instrument_sim::K7Instrument::Fault::Corrupt);
    K7Probe driver;
    EXPECT_FALSE(driver.OpenPort("COM3", Settings()));
    EXPECT_FALSE(driver.IsLinkOpen());
    EXPECT_TRUE(driver.Name().empty());
    platform::SerialPort port;
    EXPECT_TRUE(port.Open("COM3"));
}

// A serial port that cannot be opened shows two boxes, the cause and then the general one; USB
// shows the general one alone.
TEST_F(K7Open, PortsThatCannotBeOpenedSaySo) {
    K7Probe driver;
    EXPECT_FALSE(driver.OpenPort("COM9", Settings()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Communication error\nCannot open port",
                                                 "Connection failed"}));
    // Without a value the entry is removed, so USB has no device to open.
    ASSERT_TRUE(platform::WriteProfileString("ports.ini", "Ports", "USB", std::nullopt));
    boxes_.Clear();
    K7Probe usb;
    EXPECT_FALSE(usb.OpenPort("USB", Settings()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Connection failed"}));
}

TEST_F(K7Open, UsbReconnectsOnceAfterAFailedWrite) {
    K7Probe driver;
    ASSERT_TRUE(driver.OpenPort("USB", Settings()));
    // The driver does not learn of this. Its next write fails, it connects again and repeats the
    // command, which therefore reaches the instrument exactly once.
    DeletePordexConnection();  // the cable was pulled and put back
    std::string reply;
    EXPECT_TRUE(driver.ExchangeOrClose("FORM/SET/1", reply, 1000));
    EXPECT_EQ(reply, "OK");
    const auto commands = sim_.Snapshot().commands;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "FORM/SET/1"), 1);
    EXPECT_EQ(sim_.Snapshot().requests.size(), 1u);  // no new identification

    // A second failure after the reconnect closes the link.
    sim_.FaultCommand("FORM", Fault::Reply, "@E112");
    // The instrument does answer this time, but "@E112" is a refusal, and that closes the link as
    // well.
    EXPECT_FALSE(driver.ExchangeOrClose("FORM/SET/1", reply, 1000));
    EXPECT_FALSE(driver.IsLinkOpen());
}

// The format command goes out before the request, and the first "?" follows both. QXF selects form
// 0 and the TPC target form 2; a code list gets no format command here, whatever its target.
TEST_F(K7Open, FormatSelectionBeforeATransfer) {
    struct Case {
        const char* name;
        unsigned kind;
        int target;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"QXF job", kK7FixedPoints, kK7Qxf, {"FORM/SET/0", "JOB/RCV/COORDS/1", "?"}},
        {"LandXML job", kK7Measurements, kK7Tpc, {"FORM/SET/2", "JOB/RCV/COORDS/1", "?"}},
        {"code list", kK7CodeList, kK7Qxf, {"JOB/RCV/COORDS/1", "?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        K7Probe driver;
        ASSERT_TRUE(driver.OpenPort("COM3", Settings()));
        const size_t before = sim_.Snapshot().commands.size();
        driver.PrepareReceive(c.kind, "JOB/RCV/COORDS/1", nullptr, c.target);
        EXPECT_TRUE(driver.SelectFormat());
        const auto all = sim_.Snapshot().commands;
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.commands);
        // Gives the port back before the next case opens it with a new driver.
        driver.CloseLink();
    }
}

TEST_F(K7Open, AFailedFormatSelectionEndsThroughTheCompletion) {
    K7Probe driver;
    ASSERT_TRUE(driver.OpenPort("COM3", Settings()));
    // The format command still succeeds; it is the request after it that is refused. No worker
    // starts, yet the completion has to run once, without parameters, so that whoever waits for
    // the end of the transfer hears of it.
    sim_.FaultCommand("JOB/RCV", Fault::Reply, "@E100");
    driver.PrepareReceive(kK7FixedPoints, "JOB/RCV/COORDS/1", nullptr, kK7Tpc);
    EXPECT_FALSE(driver.StartReceiveWorker());
    EXPECT_EQ(driver.Finished(), 1);
    EXPECT_FALSE(driver.FinishedWithParams());
    EXPECT_FALSE(driver.IsLinkOpen());
    EXPECT_FALSE(driver.IsWorkerRunning());
}

}  // namespace
}  // namespace travan::k7_test
