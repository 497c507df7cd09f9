// The VB_ twins: the length word of received texts and the twins with rules of their own.
#include <cstring>

#include "instrument_rpc/tests/link_fixture.h"

namespace rpc_test {
namespace {

using instrument_sim::rpc::ArgReader;
using instrument_sim::rpc::Reply;
using instrument_sim::rpc::Request;
using instrument_sim::rpc::ResultWriter;

TEST(TwinsState, PortResultStartsAtZeroAndInitSetsIt) {
    EXPECT_EQ(VB_COM_IsPortOpen(0), TRUE);
    EXPECT_EQ(VB_COM_Init(), 0);
    EXPECT_EQ(VB_COM_IsPortOpen(0), FALSE);
    long seconds = 0;
    short five = 7;
    VB_COM_T_SetTimeout(five);
    VB_COM_T_GetTimeout(seconds);
    EXPECT_EQ(seconds, 7);
}

class TwinsTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        sim_.SetHandler(5004, [this](const Request&, ArgReader&, ResultWriter& out) {
            out.Text(name_);
            return Reply{};
        });
    }
    std::string name_ = "KRV1000AB";
};

TEST_F(TwinsTest, TextResultsGetTheirLengthWord) {
    Connect();
    struct {
        int32_t length;
        char text[kRpcTextSize];
    } basic_string;
    basic_string.length = -1;
    ASSERT_EQ(VB_CSV_GetInstrumentName(basic_string.text), 0);
    EXPECT_STREQ(basic_string.text, "KRV1000AB");
    EXPECT_EQ(basic_string.length, 9);

    // A refused text leaves the buffer empty, and the word says so.
    name_ = std::string(300, 'N');
    basic_string.length = -1;
    ASSERT_EQ(VB_CSV_GetInstrumentName(basic_string.text), 3074);
    EXPECT_EQ(basic_string.length, 0);
    name_ = "KRV1000AB";

    VB_COM_AutoTranslateStrings(FALSE);
    basic_string.length = -1;
    ASSERT_EQ(VB_CSV_GetInstrumentName(basic_string.text), 0);
    EXPECT_EQ(basic_string.length, -1);
    VB_COM_AutoTranslateStrings(TRUE);

    // The plain function never touches the bytes in front of the buffer.
    basic_string.length = -1;
    ASSERT_EQ(CSV_GetInstrumentName(basic_string.text), 0);
    EXPECT_EQ(basic_string.length, -1);
}

TEST_F(TwinsTest, StopAfterInitSendsTheSwitchOffLineButKeepsThePort) {
    VB_COM_Init();
    sim_.SetBinaryAvailable(false);
    COM_BAUD_RATE baud = COM_BAUD_9600;
    ASSERT_EQ(COM_OpenConnection(kPort, baud, 0), 0);
    runner_.Recorder().Clear();
    EXPECT_EQ(VB_COM_STOP(), 0);
    ASSERT_TRUE(runner_.Recorder().WaitFromPc(9, 2000));
    EXPECT_EQ(FromPc(), "%R1Q,2:\r\n");
    EXPECT_EQ(VB_COM_IsPortOpen(0), FALSE);
    // The port stays open: the line still carries bytes.
    EXPECT_EQ(COM_Output("x", 1), 0);
}

TEST_F(TwinsTest, OpenPortAppliesTheInstrumentCodes) {
    sim_.SetLine({19200, false, false});
    ASSERT_EQ(VB_COM_OpenPort(kPort, 27, 1, 1, 0), 0);
    EXPECT_EQ(VB_COM_IsPortOpen(0), TRUE);
    COM_BAUD_RATE baud;
    VB_COM_GetBaudRate(baud);
    EXPECT_EQ(baud, COM_BAUD_19200);
    EXPECT_EQ(VB_COM_OpenPort(30, 27, 1, 1, 0), 2);
    EXPECT_EQ(VB_COM_IsPortOpen(0), FALSE);
}

}  // namespace
}  // namespace rpc_test
