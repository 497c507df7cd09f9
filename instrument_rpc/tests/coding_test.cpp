// Argument and result coding in both line formats.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "instrument_rpc/garvik107.h"
#include "instrument_rpc/src/coding.h"
#include "instrument_rpc/src/fields.h"
#include "instrument_rpc/src/records.h"
#include "instrument_rpc/src/state.h"

namespace {

using garvik::F;
using garvik::Field;
using garvik::FieldList;

// Runs the coders without a port: fields go through the same CodeFields that real calls use, and
// the result is compared as bytes.
class CodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        COM_Init();
        // The format is process-wide state, so a test that ended in binary would otherwise pass it
        // on to the next.
        Format(COM_ASCII);
    }
    void Format(int32_t f) { garvik::Framing().format = f; }

    // Returns the encoded bytes and keeps the return code in last_. The length is used even after
    // a failure, so Encode must have set it by then: with the initial -1, building the string
    // would throw.
    std::string Enc(std::initializer_list<Field> fields, short size = 1024) {
        FieldList list{fields.begin(), fields.size()};
        char buffer[2048];
        short length = -1;
        last_ = Encode(buffer, size, garvik::CodeFields, &list, length);
        return std::string(buffer, length);
    }
    short Dec(const std::string& data, std::initializer_list<Field> fields) {
        FieldList list{fields.begin(), fields.size()};
        return Decode(data.data(), static_cast<short>(data.size()), garvik::CodeFields, &list);
    }
    // Result of the latest Enc, for tests that expect encoding to fail.
    short last_ = 0;
};

TEST_F(CodingTest, AsciiNumbersTextsAndBytes) {
    int32_t l = -5;
    uint32_t ul = 7;
    int16_t s = 3;
    // Commas stand between the fields only; the one behind the last field is not part of the
    // result.
    EXPECT_EQ(Enc({F(l), F(ul), F(s)}), "-5,7,3");

    const char* text = "a\"b%c~d\te\\";
    // Quote, percent, tilde and backslash get a backslash in front, while the tab becomes \x09.
    EXPECT_EQ(Enc({garvik::Text(text)}), "\"a\\\"b\\%c\\~d\\x09e\\\\\"");

    uint8_t byte = 0xA5;
    // In ASCII a byte is two lower-case hex digits in single quotes; in binary it is the bare
    // byte.
    EXPECT_EQ(Enc({F(byte)}), "'a5'");
    Format(COM_BINARY);
    EXPECT_EQ(Enc({F(byte)}), "\xA5");
}

TEST_F(CodingTest, AsciiNumberDecoding) {
    struct Case {
        const char* data;
        short code;
        int32_t value;
    } cases[] = {
        {"0x1F,", 0, 31}, {"-0x10", 0, -16}, {"12a", 3074, 0}, {"", 0, 0}, {"42", 0, 42},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(Dec(c.data, {F(v)}), c.code) << c.data;
        // The value is compared only after success. An empty field counts as success and reads as
        // 0, while "12a" is refused for its trailing letter.
        if (c.code == 0) {
            EXPECT_EQ(v, c.value) << c.data;
        }
    }
    uint32_t u = 0;
    EXPECT_EQ(Dec("-1", {F(u)}), 3074) << "unsigned refuses a sign";
}

TEST_F(CodingTest, DoubleTextFollowsThePcAccuracyWhateverTheLocale) {
    // A locale with a decimal comma must not leak into the wire.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0, 15, "0"},
        {1.5, 15, "1.5"},
        {100, 15, "100"},
        {2e20, 15, "2e+020"},
        {1.25e-16, 15, "1.25e-016"},
        {100, 0, "100"},
        {0.1, 15, "0.1"},
        {0.1, 0, "0"},
        {-2.5, 3, "-2.5"},
    };
    for (const auto& c : cases) {
        char out[64];
        // The digits limit the precision: 0.1 with 0 digits becomes "0", while 100 keeps its
        // value. Exponents have three digits, so 2e20 is written as "2e+020".
        ASSERT_TRUE(FormatDouble(c.value, c.digits, out, sizeof out));
        EXPECT_STREQ(out, c.text) << c.value << " with " << c.digits;
    }
    // The 32-bit form, which no record uses, writes its exponent the same way.
    float f = 1.5f;
    char buffer[32] = {};
    CODE_STREAM& s = garvik::Stream();
    // Setting up the shared stream by hand bypasses Encode, which is why the comma after the value
    // is still there below.
    InitStream(&s, buffer, sizeof buffer, kEncode, COM_ASCII);
    ASSERT_TRUE(AsciiOps()[kSlotFloat + 1](&s, &f, nullptr));
    EXPECT_STREQ(buffer, "1.500000e+000,");
    double d = 0;
    EXPECT_EQ(Dec("1.25e-016,", {F(d)}), 0);
    EXPECT_DOUBLE_EQ(d, 1.25e-16);
    // A non-null result means the switch took effect, so the numeric locale goes back to "C", the
    // one a program starts in.
    if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST_F(CodingTest, TextDecodingRespectsTheBufferSize) {
    char field[20];
    std::string longer = "\"" + std::string(25, 'n') + "\"";
    SW_VERSION v{};
    EXPECT_EQ(Dec(longer + ",\"1.0\",\"d\"", {F(v)}), 3074);
    // The text holds an A, the hex escape for another A and an escaped quote, which gives AA".
    EXPECT_EQ(Dec("\"A\\x41\\\"\"", {garvik::TextOut(field, sizeof field)}), 0);
    EXPECT_STREQ(field, "AA\"");
    // A text as long as the buffer leaves no room for its end: refused, buffer left empty.
    EXPECT_EQ(Dec("\"" + std::string(20, 'x') + "\"", {garvik::TextOut(field, sizeof field)}),
              3074);
    EXPECT_STREQ(field, "");
    // Nineteen characters and the closing zero fill the 20 bytes exactly, the longest text that
    // fits.
    EXPECT_EQ(Dec("\"" + std::string(19, 'x') + "\"", {garvik::TextOut(field, sizeof field)}), 0);
    // Malformed texts.
    for (const char* bad : {"\"abc", "abc\"", "\"a%b\"", "\"a\\qb\"", "\"\\x4\""})
        EXPECT_EQ(Dec(bad, {garvik::TextOut(field, sizeof field)}), 3074) << bad;
    Format(COM_BINARY);
    EXPECT_EQ(Dec(std::string(25, 'b') + '\0', {garvik::TextOut(field, sizeof field)}), 3074);
    // The length is given so that the string keeps its zero byte, which ends a text in binary.
    EXPECT_EQ(Dec(std::string("bin\0", 4), {garvik::TextOut(field, sizeof field)}), 0);
    EXPECT_STREQ(field, "bin");
}

TEST_F(CodingTest, CountedBlocks) {
    LDR_BUFFER block{};
    // The values wrap at 256; the first three are 0, 7 and 14, hence "00070e" in hex.
    for (int i = 0; i < 450; ++i) block.data[i] = static_cast<uint8_t>(i * 7);
    block.count = 450;
    std::string ascii = Enc({F(block)});
    // Two hex digits per byte for 450 bytes, with no quotes and no count.
    EXPECT_EQ(ascii.size(), 900u);
    EXPECT_EQ(ascii.substr(0, 6), "00070e");

    Format(COM_BINARY);
    std::string binary = Enc({F(block)});
    // The count goes ahead of the data twice, as two 16-bit words: 0x01C2 is 450, and 4 + 450 =
    // 454.
    ASSERT_EQ(binary.size(), 454u);
    EXPECT_EQ(binary.substr(0, 4), std::string("\x01\xC2\x01\xC2", 4));
    EXPECT_EQ(0, std::memcmp(binary.data() + 4, block.data, 450));

    LDR_BUFFER back{};
    EXPECT_EQ(Dec(binary, {F(back)}), 0);
    EXPECT_EQ(back.count, 450);
    EXPECT_EQ(0, std::memcmp(back.data, block.data, 450));

    // One byte over the capacity is refused both ways, with 3073 when encoding and 3074 when
    // decoding, whether the size comes from the count word or from 902 hex digits.
    block.count = 451;
    Enc({F(block)});
    EXPECT_EQ(last_, 3073);
    EXPECT_EQ(Dec(std::string("\x01\xC3\x01\xC3", 4) + std::string(451, 'x'), {F(back)}), 3074);
    Format(COM_ASCII);
    EXPECT_EQ(Dec(std::string(902, 'a'), {F(back)}), 3074) << "451 bytes in hex";
    EXPECT_EQ(Dec("0a0b0c,", {F(back)}), 0);
    EXPECT_EQ(back.count, 3);
}

TEST_F(CodingTest, SRecordLines) {
    const char* line = "S00600004844521B";
    Format(COM_BINARY);
    // The type digit becomes one byte and the hex pairs follow as bytes. The length 06 covers two
    // address bytes, the three of "HDR" and the checksum.
    EXPECT_EQ(Enc({garvik::SRec(line)}), std::string("\x00\x06\x00\x00\x48\x44\x52\x1B", 8));
    char back[64];
    char* p = back;
    CODE_STREAM& s = garvik::Stream();
    std::string bytes("\x01\x03\x00\x10\xEC", 5);
    InitStream(&s, bytes.data(), static_cast<unsigned>(bytes.size()), kDecode, COM_BINARY);
    // The coder takes the address of a pointer, so the array is passed through p. Decoding
    // rebuilds the S and the type digit in front of the hex pairs.
    ASSERT_TRUE(CodeSRecord(&s, &p, sizeof back));
    EXPECT_STREQ(back, "S1030010EC");
    Format(COM_ASCII);
    EXPECT_EQ(Enc({garvik::SRec(line)}), "\"S00600004844521B\"");
}

TEST_F(CodingTest, RecordsTravelFieldByField) {
    DATIME t{2024, 5, 6, 7, 8, 9};
    // The year is a short and goes as a decimal number; the five byte fields go as quoted hex.
    EXPECT_EQ(Enc({F(t)}), "2024,'05','06','07','08','09'");

    FIL_DSTAT entry{};
    // The quoted '20' is hex, giving 0x20, whereas the unquoted numbers behind it are decimal.
    ASSERT_EQ(Dec("\"DATA\",\"TXT\",'20',1,2,300", {F(&entry)}), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(entry.name), "DATA");
    EXPECT_STREQ(reinterpret_cast<char*>(entry.ext), "TXT");
    EXPECT_EQ(entry.attrib, 0x20);
    EXPECT_EQ(entry.size, 300u);
    EXPECT_EQ(Dec("\"TOOLONGNAME\",\"TXT\",'20',1,2,300", {F(&entry)}), 3074);

    Format(COM_BINARY);
    COM_L_PARM parm{};
    parm.rate = static_cast<COM_V24_RATE>(55);
    // Three bytes are copied so that the text's closing zero comes along.
    std::memcpy(parm.terminator, "\r\n", 3);
    parm.sixth = 1;
    std::string b = Enc({F(parm)});
    // Numbers go high byte first, so rate 55 ends in 0x37. The 21 bytes are fewer than the
    // struct's 28 because padding is not sent.
    EXPECT_EQ(b, std::string("\0\0\0\x37\0\0\0\0\0\0\0\0\r\n\0\0\0\0\0\0\x01", 21));
}

// Pins the memory layout of the records at compile time, so a changed field or packing breaks the
// build. The wire form doesn't depend on it, but code that shares these structs does. DATIME, for
// example, has 7 bytes of fields and one of padding.
TEST_F(CodingTest, RecordLayouts) {
    static_assert(sizeof(SW_VERSION) == 53);
    static_assert(sizeof(DATIME) == 8);
    static_assert(sizeof(EDM_DEVICE_TYPE) == 28);
    static_assert(sizeof(COM_L_PARM) == 28);
    static_assert(sizeof(MEM_INFO) == 20);
    static_assert(sizeof(MEM_FLASH_STATUS_TY) == 16);
    static_assert(sizeof(TXT_LANG_TY) == 21);
    static_assert(sizeof(FIL_DSTAT) == 24);
    static_assert(offsetof(FIL_DSTAT, size) == 20);
    static_assert(sizeof(FIL_DEVINFO) == 276);
    static_assert(sizeof(FIL_BUFFER) == 452);
    static_assert(sizeof(LDR_GEN_OBJ_TY) == 48);
    static_assert(offsetof(LDR_GEN_OBJ_TY, name) == 12);
    static_assert(sizeof(LDR_OBJ_GEN_1100_TYPE) == 48);
    static_assert(offsetof(LDR_OBJ_GEN_1100_TYPE, name) == 10);
    static_assert(sizeof(LDR_OBJ_C_TY) == 804);
    static_assert(offsetof(LDR_OBJ_C_TY, modules) == 560);
    static_assert(offsetof(LDR_OBJ_C_TY, flag) == 800);
    static_assert(sizeof(LDR_OBJ_BASIC_TY) == 524);
    static_assert(offsetof(LDR_OBJ_BASIC_TY, v) == 508);
    static_assert(sizeof(LDR_OBJ_TEXT_TY) == 36);
    static_assert(sizeof(LDR_OBJ_TEXT_1100_TYPE) == 72);
    static_assert(offsetof(LDR_OBJ_TEXT_1100_TYPE, text2) == 55);
    static_assert(sizeof(LDR_OBJ_CHRSET_TY) == 314);
    static_assert(sizeof(LDR_OBJ_CHRSET_1100_TYPE) == 316);
    static_assert(sizeof(LDR_BUFFER) == 452);
    SUCCEED();
}

}  // namespace
