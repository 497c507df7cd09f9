// Request and reply headers of both line formats.
#include <gtest/gtest.h>

#include <string>

#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/state.h"

namespace {

using garvik::Framing;

class FramingTest : public ::testing::Test {
protected:
    // Framing() is shared by the tests, and they leave a binary format, the checksum flag and
    // transaction numbers behind. The cycle test needs ASCII and a count that starts at 0, which
    // this call restores.
    void SetUp() override { COM_Init(); }
    short Decode(const std::string& line, int expected, short& position, uint16_t& number) {
        return garvik::DecodeHeader(line.data(), static_cast<short>(line.size()), expected,
                                    position, number);
    }
};

TEST_F(FramingTest, AsciiReplies) {
    // The field current is the transaction number the library is waiting for. A reply carrying
    // another one ends with 3093, as 5 against 4 does. A number that does not fit 16 bits, such as
    // 65536, makes the header invalid: 3078.
    struct Case {
        const char* line;
        uint16_t current;
        short result;
        uint16_t number;
        const char* rest;
    } cases[] = {
        {"%R1P,0,3:0,17", 3, 0, 0, "17"},
        {"%N1,0,255,,0%T0,0,0,:%R1P,0,0:0,", 5, 0, 0, ""},
        {"%R1P,3081,2:0", 2, 3081, 3081, ""},
        {"%R1P,0,5:0", 4, 3093, 0, ""},
        {"%R1P,0,4:2561,\"x\"", 4, 0, 2561, "\"x\""},
        {"junk%R1P,0,1:0", 1, 0, 0, ""},
        {"%R2P,0,1:0", 1, 3079, 0, ""},
        {"%X1P,0,1:0", 1, 3078, 0, ""},
        {"%R1Q,5,1:", 1, 3078, 0, ""},
        {"%R1P,0,1;0", 1, 3078, 0, ""},
        {"%R1P,0,1:1234567890123", 1, 3078, 0, ""},
        {"%R1P,65536,1:0", 1, 3078, 0, ""},
        {"      ", 1, 3094, 0, ""},
        {"@", 6, 0, 0, ""},
    };
    for (const auto& c : cases) {
        Framing().transaction = c.current;
        // The start value is no valid index, so a decoder that forgets to set the position makes
        // substr below throw instead of passing by luck.
        short position = -1;
        uint16_t number = 0;
        std::string line = c.line;
        EXPECT_EQ(Decode(line, garvik::kReply, position, number), c.result) << c.line;
        // 3081 is a refusal carried in a well-formed header, so number and position are filled in
        // as for 0. After the other codes they are not looked at.
        if (c.result == 0 || c.result == 3081) {
            EXPECT_EQ(number, c.number) << c.line;
            // The position is the first character after the comma: 11 for "%R1P,0,3:0,17". Without
            // results it is the line's length, and the rest is empty.
            EXPECT_EQ(line.substr(position), c.rest) << c.line;
        }
    }
}

TEST_F(FramingTest, RequestsFromTheInstrumentSetFormatAndTransaction) {
    // Both values differ from what the request brings, so the checks below prove that decoding has
    // overwritten them.
    Framing().format = COM_BINARY;
    Framing().transaction = 5;
    short position;
    uint16_t number;
    EXPECT_EQ(Decode("%R1Q,8,0:", garvik::kRequest, position, number), 0);
    EXPECT_EQ(number, 8);
    EXPECT_EQ(Framing().format, COM_ASCII);
    EXPECT_EQ(Framing().transaction, 0);
    // The lone "@" that passes as a reply in the test above is refused as a request.
    EXPECT_EQ(Decode("@", garvik::kRequest, position, number), 3078);
    EXPECT_EQ(Decode("%R1Q,99999999999999,0:7", garvik::kRequest, position, number), 3078)
        << "an over-long number is not the finishing request 65535";

    // A binary request with checksum switches to binary and takes the flags.
    std::string frame("!\x43\xFF\xFF", 4);
    // The checksum is the low byte of the sum of all the other bytes, payload included: 0x262 +
    // 0x07 = 0x269, so 0x69 is sent, ahead of the payload.
    unsigned sum = 0;
    for (char c : frame) sum += static_cast<uint8_t>(c);
    frame += static_cast<char>(sum + 0x07);
    frame += '\x07';
    EXPECT_EQ(Decode(frame, garvik::kRequest, position, number), 0);
    EXPECT_EQ(number, 65535);
    EXPECT_EQ(Framing().format, COM_BINARY);
    EXPECT_TRUE(Framing().checksum);
    EXPECT_EQ(Framing().transaction, 3);
    EXPECT_EQ(position, 5);
}

TEST_F(FramingTest, BinaryHeadersAndChecksum) {
    Framing().format = COM_BINARY;
    char out[16];
    short length = 0;
    garvik::EncodeHeader(out, garvik::kRequest, 5004, nullptr, 0, length);
    EXPECT_EQ(std::string(out, length), std::string("\x21\x01\x13\x8C", 4));
    // Encoding steps the transaction number before using it, so going back to 0 gives number 1
    // again. The second byte becomes 0x41, and the checksum is 0x21 + 0x41 + 0x13 + 0x8C = 0x101,
    // kept as 0x01.
    Framing().transaction = 0;
    Framing().checksum = TRUE;
    garvik::EncodeHeader(out, garvik::kRequest, 5004, nullptr, 0, length);
    EXPECT_EQ(std::string(out, length), std::string("\x21\x41\x13\x8C\x01", 5));

    short position;
    uint16_t number;
    Framing().transaction = 1;
    std::string reply("\x21\x61\x00\x00", 4);
    reply += static_cast<char>(0x21 + 0x61 + 0x05);
    reply += '\x05';
    EXPECT_EQ(Decode(reply, garvik::kReply, position, number), 0);
    // The true sum is 0x87, so a zero here has to be caught as 3102.
    reply[4] = 0;
    EXPECT_EQ(Decode(reply, garvik::kReply, position, number), 3102);
    Framing().transaction = 6;
    EXPECT_EQ(Decode(std::string("\x21\x08\x00\x00", 4), garvik::kReply, position, number), 3079);
    EXPECT_EQ(Framing().transaction, 0);
    EXPECT_EQ(Decode(std::string("\x21", 1), garvik::kReply, position, number), 3078);
}

TEST_F(FramingTest, TransactionNumbersCycleOneToSeven) {
    char out[64];
    short length;
    for (int i = 0; i < 7; ++i) garvik::EncodeHeader(out, garvik::kRequest, 0, nullptr, 0, length);
    EXPECT_EQ(Framing().transaction, 7);
    // After 7 the count goes back to 1 and skips 0.
    garvik::EncodeHeader(out, garvik::kRequest, 5004, nullptr, 0, length);
    EXPECT_EQ(Framing().transaction, 1);
    EXPECT_STREQ(out, "%R1Q,5004,1:");
}

TEST_F(FramingTest, InstrumentCodes) {
    const int bauds[] = {14, 27, 55, 109, 218};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(garvik::BaudToV24(b), bauds[b]);
        EXPECT_EQ(garvik::V24ToBaud(bauds[b]), b);
    }
    // Values outside the table fall back to the pair 2 and 55 in both directions.
    EXPECT_EQ(garvik::BaudToV24(9), 55);
    EXPECT_EQ(garvik::V24ToBaud(1), 2);
    EXPECT_EQ(garvik::ParityToV24(7), 1);
    EXPECT_EQ(garvik::V24ToType(1), 0);
    EXPECT_EQ(garvik::V24ToType(5), 1);
    EXPECT_EQ(garvik::CharToTerm("\rx"), 0);
    EXPECT_EQ(garvik::CharToTerm("x"), 1);
}

TEST_F(FramingTest, SetFormatNeedsAnInstrument) {
    EXPECT_EQ(COM_SetFormat(COM_BINARY, TRUE, FALSE), 3104);
}

}  // namespace
