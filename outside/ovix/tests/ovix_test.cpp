/*
 * Tests the exchange-format reader and writer through real temporary files. Records are written
 * with OVX_Write or given as literal text, read back with OVX_Analyse, and gathered by a callback
 * into a global list that the tests compare byte for byte. Other cases check which result and line
 * number a malformed file gives, what reaches the error file, and how the writer answers when no
 * file is set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "outside/ovix/ovix_text.h"
#include "outside/ovix/ovx.h"
#include "platform/files.h"

namespace {

struct Seen {
    int type;
    std::vector<uint8_t> bytes;
};
// OVX_CALLBACK is a plain function pointer without a context argument, so Collect can only reach
// its results and its stop condition through globals.
std::vector<Seen> g_seen;
// Record type at which Collect stops; -1 matches no type, so reading runs to the end.
int g_stopAt = -1;

// Copies the bytes, because the record pointer refers to a buffer the analyser uses again. The
// record is stored before the stop check, so the one that stops the run is also in g_seen.
int Collect(int type, void* record) {
    const auto* p = static_cast<const uint8_t*>(record);
    g_seen.push_back({type, std::vector<uint8_t>(p, p + ovix::RecordSize(type))});
    return type == g_stopAt ? OVX_STOP : 0;
}

// Gives each test its own temporary file and clears the globals, which would otherwise carry
// records and the stop type over from the test before.
class OvixFile : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_stopAt = -1;
        path_ = platform::MakeTempFile("ovix-test-");
        ASSERT_FALSE(path_.empty());
    }
    void TearDown() override { std::remove(path_.c_str()); }
    int Analyse() { return OVX_Analyse(path_.c_str(), nullptr, Collect, 100, nullptr, nullptr); }
    void WriteText(const std::string& text) {
        ASSERT_TRUE(platform::WriteFileAtomically(path_, text));
    }
    std::string path_;
};

// Raw bytes of a record, for comparing whole records. This works because the structs are packed,
// leaving no padding of undefined content, and the tests zero them with {} before filling them, so
// the bytes behind a text's NUL are equal too.
template <typename T>
std::vector<uint8_t> Bytes(const T& rec) {
    const auto* p = reinterpret_cast<const uint8_t*>(&rec);
    return {p, p + sizeof rec};
}

TEST_F(OvixFile, EveryRecordKindSurvivesWriteAndRead) {
    OVX_FORMAT_RECORD format{};
    format.numbers[0] = 23;
    format.numbers[1] = 24;
    format.numbers[2] = OVX_LIST_END;
    OVX_FILE_HEADER header{};
    header.version = 1.0f;
    std::strcpy(header.converter, "OVIX Converter, Version 1.0");
    OVX_UNITS units{};
    units.lengthUnit = OVX_UNIT_FOOT;
    OVX_OBSERVATION obs{};
    std::strcpy(obs.target, "P1");
    obs.horizAngle = 123.4567;
    obs.slopeDistance = -0.1;
    OVX_LAYER layer{};
    // The largest value a uint16_t holds; 65536 is refused in the test of bad files.
    layer.number = 65535;
    std::strcpy(layer.name, "Quote \" back\\slash");
    OVX_CHOICE_ITEM item{};
    item.list = 3;
    // Control characters must not reach the line raw: byte 1 and the tab are expected below as
    // \x01 and \x09.
    std::strcpy(item.text, "red\x01green\tblue");
    OVX_CODELIST list{};
    std::strcpy(list.name, "Roads");
    std::strcpy(list.description, "caf\xe9");  // Windows-1252 byte kept raw
    list.created = {2024, 2, 29, 23, 59, 58, 0};
    list.listClass = 5000;
    OVX_CODE code{};
    code.number = 7;
    // Eight characters and the NUL fill code[9] exactly.
    std::strcpy(code.code, "12345678");
    std::strcpy(code.description, "Kerb");
    code.kind = OVX_KIND_LINE;
    code.layer = 2;
    code.flags = 1;
    OVX_ATTRIBUTE attr{};
    std::strcpy(attr.name, "Width");
    attr.valueType = OVX_VALUE_REAL;
    attr.mandatory = OVX_OPTION_SET;
    attr.codeNumber = 7;
    std::strcpy(attr.code, "12345678");
    attr.value = 0.1 + 0.2;  // needs all 17 digits
    attr.lowest = -1e300;
    // The smallest positive double, a subnormal, which the text form must not round to zero.
    attr.highest = 5e-324;
    attr.flags = 2;
    std::strcpy(attr.valueText, "x y");
    attr.option = OVX_OPTION_SET;
    OVX_POINT point{};
    // Above 2147483647, so it survives only if the field is handled as unsigned.
    point.number = 4000000000u;
    // 23 characters plus the NUL fill name[24] exactly.
    std::strcpy(point.name, "23456789012345678901234");
    point.easting = 1.2;
    point.northing = -3.5;
    point.height = 1e14;
    point.flags = 1;

    // Type 15 shares the layout of type 1, so the same format record goes out under both numbers
    // and must come back with the right one.
    const std::vector<Seen> written = {
        {1, Bytes(format)}, {5, Bytes(header)}, {6, Bytes(units)},   {8, Bytes(obs)},
        {17, Bytes(layer)}, {19, Bytes(item)},  {20, Bytes(list)},   {21, Bytes(code)},
        {22, Bytes(attr)},  {34, Bytes(point)}, {15, Bytes(format)},
    };
    ASSERT_EQ(OVX_SetDataFile(path_.c_str()), OVX_OK);
    for (const Seen& s : written) ASSERT_EQ(OVX_Write(s.type, s.bytes.data()), OVX_OK);
    // Closing has to come before reading, as the reader demands the end line that is written here.
    ASSERT_EQ(OVX_CloseDataFile(), OVX_OK);

    int count = 0, bad = -1;
    ASSERT_EQ(OVX_Analyse(path_.c_str(), nullptr, Collect, 100, &count, &bad), OVX_OK);
    EXPECT_EQ(count, int(written.size()));
    EXPECT_EQ(bad, 0);
    ASSERT_EQ(g_seen.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(g_seen[i].type, written[i].type);
        EXPECT_EQ(g_seen[i].bytes, written[i].bytes) << "record " << i;
    }
    // The round trip alone would also pass if both sides shared a mistake, so the text itself is
    // checked: header, escapes, CR LF and end line.
    const std::string text = *platform::ReadFile(path_);
    EXPECT_EQ(text.rfind("#OVIX-TEXT 1\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n17 number=65535 name=\"Quote \\\" back\\\\slash\"\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("text=\"red\\x01green\\x09blue\""), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "#END\r\n");
}

TEST_F(OvixFile, CallbackStopsTheAnalyser) {
    WriteText(
        "#OVIX-TEXT 1\n17 number=1 name=\"A\"\n34 name=\"P\"\n17 number=2 name=\"B\"\n#END\n");
    // The second of three records has this type, so the third must never reach the callback.
    g_stopAt = 34;
    EXPECT_EQ(Analyse(), OVX_STOP);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].type, 34);
}

TEST_F(OvixFile, AFieldGivenTwiceKeepsItsLastValue) {
    // The shorter name comes second on purpose: if "B" were merely copied over "Longer", "nger"
    // would remain behind its NUL and the byte comparison would fail.
    WriteText("#OVIX-TEXT 1\n17 name=\"Longer\" number=1 name=\"B\" number=2\n#END\n");
    ASSERT_EQ(Analyse(), OVX_OK);
    OVX_LAYER expected{};
    expected.number = 2;
    std::strcpy(expected.name, "B");
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].bytes, Bytes(expected));
}

TEST_F(OvixFile, BadFilesAreRefusedWithTheLineAtFault) {
    struct Case {
        const char* text;
        int result;
        int line;
    };
    const Case cases[] = {
        {"", OVX_ERR_NOT_OVIX, 1},
        {"OVIX binary from another program\n", OVX_ERR_NOT_OVIX, 1},
        {"#OVIX-TEXT 1\r\n17 number=1 name=\"A\"\r\n", OVX_ERR_FORMAT, 2},  // cut: no end line
        {"#OVIX-TEXT 1\n99 x=1\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 colour=1\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 number=65536\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 number=-1\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 number=1x\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 name=\"0123456789012345678901234567890\"\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 name=\"open\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 name=\"bad \\q\"\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 name=bare\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 number=\"1\"\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n17 name\n#END\n", OVX_ERR_FORMAT, 2},
        {"#OVIX-TEXT 1\n\n\n1 numbers=1,2,x\n#END\n", OVX_ERR_FORMAT, 4},
        {"#OVIX-TEXT 1\n#END\n17 number=1\n", OVX_ERR_FORMAT, 3},
    };
    for (const Case& c : cases) {
        WriteText(c.text);
        g_seen.clear();
        int bad = 0;
        EXPECT_EQ(OVX_Analyse(path_.c_str(), nullptr, Collect, 1, nullptr, &bad), c.result)
            << c.text;
        EXPECT_EQ(bad, c.line) << c.text;
    }
    // A format record has room for 39 numbers and its end mark.
    std::string many = "#OVIX-TEXT 1\n1 numbers=1";
    // The first 1 and these 39 make 40 numbers, which would fill the array and leave no place for
    // OVX_LIST_END.
    for (int i = 0; i < 39; ++i) many += ",1";
    WriteText(many + "\n#END\n");
    EXPECT_EQ(Analyse(), OVX_ERR_FORMAT);
}

TEST_F(OvixFile, MessagesGoToTheErrorFile) {
    WriteText("#OVIX-TEXT 1\n17 colour=1\n#END\n");
    const std::string errors = platform::MakeTempFile("ovix-err-");
    EXPECT_EQ(OVX_Analyse(path_.c_str(), errors.c_str(), Collect, 1, nullptr, nullptr),
              OVX_ERR_FORMAT);
    // The analyser has closed the error file by the time it returns, so the message can be read in
    // full here.
    EXPECT_EQ(*platform::ReadFile(errors), "line 2: unknown field \"colour\"\r\n");
    std::remove(errors.c_str());
    EXPECT_EQ(OVX_Analyse("/nonexistent/x.ovx", nullptr, Collect, 1, nullptr, nullptr),
              OVX_ERR_OPEN);
}

// The first two checks need a thread with no data file set, so any earlier test that opens one
// must also close it.
TEST(OvixWriter, RefusesWithoutFileAndUnknownTypes) {
    OVX_LAYER layer{};
    EXPECT_EQ(OVX_Write(17, &layer), OVX_ERR_WRITE);
    EXPECT_EQ(OVX_CloseDataFile(), OVX_ERR_WRITE);
    EXPECT_EQ(OVX_SetDataFile("/nonexistent/dir/x.ovx"), OVX_ERR_WRITE);
    const std::string path = platform::MakeTempFile("ovix-w-");
    ASSERT_EQ(OVX_SetDataFile(path.c_str()), OVX_OK);
    EXPECT_EQ(OVX_Write(99, &layer), OVX_ERR_RECORD_TYPE);
    // The refused type 99 does not count as a failed write, so closing succeeds and the file holds
    // just the header and end lines.
    EXPECT_EQ(OVX_CloseDataFile(), OVX_OK);
    EXPECT_EQ(*platform::ReadFile(path), "#OVIX-TEXT 1\r\n#END\r\n");
    std::remove(path.c_str());
}

}  // namespace
