// The instrument side as the document holds it, with the test driver.
#include "data_exchange/app/document/instrument_side.h"

#include <gtest/gtest.h>

#include "data_exchange/drivers/tests/test_driver.h"

namespace {

using travan::InstrumentSide;
using travan::testing::CTestDriver;

// Stores a test driver for `port` and gives it.
CTestDriver* Store(InstrumentSide& side, const std::string& port) {
    // The raw pointer is taken before the move, which leaves `driver` empty. It stays usable until
    // the side closes that driver.
    auto driver = std::make_unique<CTestDriver>();
    CTestDriver* raw = driver.get();
    side.StoreDriver(port, std::move(driver));
    return raw;
}

TEST(InstrumentSide, DriversAreKeptInTheOrderOfTheirPortNamesAndClosedWhenTheyGo) {
    InstrumentSide side;
    CTestDriver* usb = Store(side, "USB");
    CTestDriver* com12 = Store(side, "COM12");
    CTestDriver* com3 = Store(side, "COM3");
    side.StoreDriver("COM4", nullptr);  // nothing to keep
    // Names are compared byte by byte, not by number: "COM12" precedes "COM3" because '1' is less
    // than '3', and "USB" comes last because 'U' follows 'C'.
    EXPECT_EQ(side.Drivers(), (std::vector<travan::CKRV*>{com12, com3, usb}));
    EXPECT_EQ(side.DriverOf("COM3"), com3);
    EXPECT_EQ(side.DriverOf("COM4"), nullptr);
    // The whole name must match; a longer text that begins with a stored port name finds nothing.
    EXPECT_EQ(side.DriverOf("COM3: TESTDRV"), nullptr);

    EXPECT_FALSE(side.AnyDriverBusy());
    com12->SetBusy(true);
    EXPECT_TRUE(side.AnyDriverBusy());
    // COM12 held the only busy driver, so the busy answer turns false with it. `com12` dangles
    // from here on.
    side.CloseDriver("COM12");  // its port closed before it goes
    EXPECT_FALSE(side.AnyDriverBusy());
    EXPECT_EQ(side.Drivers(), (std::vector<travan::CKRV*>{com3, usb}));
    side.CloseDriver("COM12");  // gone already: nothing happens
    side.CloseDrivers();
    EXPECT_TRUE(side.Drivers().empty());
}

TEST(InstrumentSide, EachPortRefreshesOnceAtItsFirstExpansion) {
    InstrumentSide side;
    EXPECT_TRUE(side.DeferredOpen());
    side.EndDeferredOpen();
    EXPECT_FALSE(side.DeferredOpen());

    EXPECT_TRUE(side.PortNeedsRefresh(3));
    EXPECT_TRUE(side.TakeFirstExpansion(3));
    EXPECT_FALSE(side.TakeFirstExpansion(3));
    EXPECT_FALSE(side.PortNeedsRefresh(3));
    EXPECT_TRUE(side.PortNeedsRefresh(InstrumentSide::kUsbPortNumber));
    // -1 and 255 lie just outside the valid range of 0 to 254.
    for (int outside : {-1, InstrumentSide::kPortFlagCount}) {
        EXPECT_FALSE(side.PortNeedsRefresh(outside)) << outside;
        EXPECT_FALSE(side.TakeFirstExpansion(outside)) << outside;
    }
    side.ClearPortRefreshFlags();
    // Port 1 was not expanded before, so a false answer can come only from the clearing. 254 is
    // the last number with a flag.
    EXPECT_FALSE(side.PortNeedsRefresh(1));
    EXPECT_FALSE(side.TakeFirstExpansion(254));
}

}  // namespace
