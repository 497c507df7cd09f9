/*
 * Tests the reading and writing of point lists as lines of fixed-width words. The reader tests
 * assemble such lines with W(), pass them to a CDataManager through ReadQxfBytes, and check the
 * rows, the unit and precision taken from the words, and the messages the TestHost collected. The
 * writer tests go the other way, comparing the text from FormatQxf and checking that WriteQxfFile
 * leaves an existing file alone when it refuses a list. The round trips at the end write a list,
 * read it into a second CDataManager and compare the two, so a change to one side of the format
 * must be matched on the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pointlist_editor/core/qxf_reader.h"
#include "pointlist_editor/core/qxf_writer.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using testing::Row;
using testing::TestHost;

// One word: index, four information characters, sign, data, blank.
std::string W(std::string_view index, std::string_view info, char sign, std::string_view data) {
    // W("11", "0012", '+', "0000P012") gives "110012+0000P012 ", 16 characters. With 16 characters
    // of data a word is 24 long.
    return std::string(index) + std::string(info) + sign + std::string(data) + " ";
}

// The host is declared before the data manager because members are built in that order and dm
// takes a reference to it. Tests make a fresh Reader for each input, so rows and messages start
// empty.
struct Reader {
    TestHost host;
    CDataManager dm{host};
    bool Read(const std::string& bytes) { return ReadQxfBytes(dm, bytes); }
};

TEST(PointListQxfReader, PointLineOfEightCharacterWords) {
    Reader r;
    ASSERT_TRUE(r.Read(W("11", "0012", '+', "0000P012") + W("81", "..00", '+', "00012345") +
                       W("82", "..00", '-', "00000500") + W("83", "..00", '+', "00000100") +
                       "\r\n"));
    ASSERT_EQ(r.dm.rows.size(), 1u);
    const SpreadColumns& p = r.dm.rows[0];
    // The zeros in front of P012 are padding and are stripped. The last information character, 0,
    // means metres with three decimals, so 00012345 becomes 12.345.
    EXPECT_EQ(FieldText(p.point_id), "P012");
    EXPECT_DOUBLE_EQ(p.east, 12.345);
    EXPECT_DOUBLE_EQ(p.north, -0.5);
    EXPECT_DOUBLE_EQ(p.height, 0.1);
    EXPECT_EQ(p.kind, kKindAll);
    EXPECT_EQ(r.dm.decimals, 3);
    EXPECT_EQ(r.dm.data_unit, kUnitMetre);
    EXPECT_TRUE(r.host.boxes.empty());
}

TEST(PointListQxfReader, SixteenCharacterWordsAndUnitsDigits) {
    Reader r;
    // The star marks a line of 16-character words; the second line has none and is read with
    // 8-character words, so the width is decided per line.
    ASSERT_TRUE(r.Read("*" + W("11", "0012", '+', "000000000000P012") +
                       W("81", "..06", '+', "0000000000012345") +
                       W("82", "..06", '+', "0000000000000010") + "\r\n" +
                       // US survey feet, 3 decimals: 1000 ft
                       W("11", "0013", '+', "000000P2") + W("81", "..01", '+', "01000000") +
                       W("82", "..01", '+', "00000000") + "\n"));
    ASSERT_EQ(r.dm.rows.size(), 2u);
    // Digit 6 means metres with four decimals: 12345 becomes 1.2345 and 10 becomes 0.001. Digit 1
    // means US survey feet with three decimals, converted to metres on reading.
    EXPECT_DOUBLE_EQ(r.dm.rows[0].east, 1.2345);
    EXPECT_DOUBLE_EQ(r.dm.rows[0].north, 0.001);
    EXPECT_DOUBLE_EQ(r.dm.rows[1].east, 1000 * 0.3048006096012192);
    // The last value word read decides precision and unit.
    EXPECT_EQ(r.dm.decimals, 3);
    EXPECT_EQ(r.dm.data_unit, kUnitUsFoot);
}

TEST(PointListQxfReader, PointIds) {
    // Leading blanks and zeros are dropped, but an id of zeros alone keeps one "0". A minus sign
    // becomes part of the id, and trailing blanks stay.
    struct Case {
        char sign;
        std::string data, id;
    } cases[] = {
        {'+', "00000000", "0"},
        {'-', "00000042", "-42"},
        {'+', "PT1     ", "PT1     "},
        {'+', "  000007", "7"},
    };
    for (const auto& c : cases) {
        Reader r;
        ASSERT_TRUE(
            r.Read(W("11", "0001", c.sign, c.data) + W("83", "..00", '+', "00000001") + "\r\n"))
            << c.data;
        ASSERT_EQ(r.dm.rows.size(), 1u);
        EXPECT_EQ(FieldText(r.dm.rows[0].point_id), c.id) << c.data;
    }
}

TEST(PointListQxfReader, CodeLineBelongsToTheFollowingPointLineOfTheSameForm) {
    const std::string code =
        W("41", "0001", '+', "0000TREE") + W("42", "....", '+', "00000OAK") + "\r\n";
    const std::string point8 =
        W("11", "0012", '+', "000000P1") + W("83", "..00", '+', "00000001") + "\r\n";
    const std::string point16 = "*" + W("11", "0012", '+', "00000000000000P1") +
                                W("83", "..00", '+', "0000000000000001") + "\r\n";
    {
        Reader r;
        ASSERT_TRUE(r.Read(code + point8));
        ASSERT_EQ(r.dm.rows.size(), 1u);
        EXPECT_EQ(FieldText(r.dm.rows[0].code), "TREE");
        EXPECT_EQ(FieldText(r.dm.rows[0].attributes[0]), "OAK");
    }
    // A code line in the 8-character form is lost when a 16-character point line follows. Two code
    // lines before one point still give one row, with the same fields as a single code line.
    for (const std::string& next : {point16, code + point8}) {
        Reader r;
        ASSERT_TRUE(r.Read(code + next));
        ASSERT_EQ(r.dm.rows.size(), 1u);
        EXPECT_EQ(FieldText(r.dm.rows[0].code), next == point16 ? "" : "TREE");
        EXPECT_EQ(FieldText(r.dm.rows[0].attributes[0]), next == point16 ? "" : "OAK");
    }
}

// Words 84, 85 and 86 stand in for 81, 82 and 83. East and north are chosen as a pair: with both
// 81 and 82 present, 84 and 85 are ignored, but a lone 81 gives way to a full 84 and 85. Without a
// full pair a height makes the row kKindHeight, and with neither the row is dropped.
TEST(PointListQxfReader, TargetAndStationWordsResolveTheKind) {
    const std::string id = W("11", "0001", '+', "000000P1");
    auto v = [](const char* index, const char* data) { return W(index, "..00", '+', data); };
    struct Case {
        std::string words;
        int kind;  // -1: dropped
        // These are the raw fields of the row, which can hold values its kind does not cover, such
        // as the east of 1 kept in a row of kKindHeight.
        double east, north, height;
    } cases[] = {
        {v("84", "00001000") + v("85", "00002000") + v("86", "00003000"), kKindAll, 1, 2, 3},
        {v("84", "00001000") + v("86", "00003000"), kKindHeight, 1, 0, 3},
        {v("84", "00001000"), -1, 0, 0, 0},
        {v("81", "00001000") + v("82", "00002000") + v("84", "00005000") + v("85", "00006000") +
             v("86", "00007000"),
         kKindEastNorth, 1, 2, 7},  // kind 1: the height the words left is not used
        {v("81", "00001000") + v("83", "00003000"), kKindHeight, 1, 0, 3},
        {v("81", "00001000") + v("84", "00005000") + v("85", "00006000"), kKindEastNorth, 5, 6, 0},
        {v("21", "00001000") + v("87", "00001000") + v("83", "00003000"), kKindHeight, 0, 0, 3},
    };
    for (const auto& c : cases) {
        Reader r;
        ASSERT_TRUE(r.Read(id + c.words + "\r\n")) << c.words;
        // A point without usable coordinates costs only its own row and one message; the read
        // itself still succeeds.
        if (c.kind < 0) {
            EXPECT_TRUE(r.dm.rows.empty());
            EXPECT_EQ(r.host.boxes, std::vector<std::string>{std::string(text::kWrongCoordinates)});
            continue;
        }
        ASSERT_EQ(r.dm.rows.size(), 1u) << c.words;
        EXPECT_EQ(r.dm.rows[0].kind, c.kind) << c.words;
        EXPECT_DOUBLE_EQ(r.dm.rows[0].east, c.east) << c.words;
        EXPECT_DOUBLE_EQ(r.dm.rows[0].north, c.north) << c.words;
        EXPECT_DOUBLE_EQ(r.dm.rows[0].height, c.height) << c.words;
    }
}

// Any one of these makes the whole read fail with exactly one message, unlike a point with too few
// coordinates, which is merely dropped.
TEST(PointListQxfReader, FormatErrorsFailTheFile) {
    const std::string id = W("11", "0001", '+', "000000P1");
    // In the first two cases an X stands where the blank that closes a word belongs, so the next
    // word does not follow a blank. The cut words show that the data must have its full width,
    // even when a complete height was already read on that line.
    const std::string cases[] = {
        id + "21....+00000000X" + W("83", "..00", '+', "00000001") + "\r\n",  // no blank before
        id + "21....+00000000X" + W("42", "....", '+', "00000OAK") + "\r\n",
        id + W("83", "..02", '+', "00000001") + "\r\n",    // units digit 2
        id + W("83", "..00", '+', "0012.5AB") + "\r\n",    // trailing characters
        id + W("83", "..00", '*', "00000001") + "\r\n",    // no sign
        id + W("83", "..00", '+', "00000001") + "\r\n\n",  // an empty line of a line feed alone
        "21" + W("83", "..00", '+', "00000001") + "\r\n",  // a line that starts no block
        id + "83..00+0001\r\n",                            // a value word cut by the line end
        id + W("83", "..00", '+', "00000001") + "71....+TR\r\n",  // a code word cut likewise
        "110001+P1\r\n",                                          // a point id cut likewise
        std::string(40000, '1'),                                  // a line longer than a piece
    };
    for (const auto& bytes : cases) {
        Reader r;
        // Only the first 80 characters are printed, since one of the inputs is 40000 long.
        EXPECT_FALSE(r.Read(bytes)) << bytes.substr(0, 80);
        EXPECT_EQ(r.host.boxes, std::vector<std::string>{std::string(text::kQxfCorrupted)})
            << bytes.substr(0, 80);
    }
}

TEST(PointListQxfReader, TolerantCases) {
    const std::string id = W("11", "0001", '+', "000000P1");
    // Blank data counts as a value of 0, so that row is kept with height 0. An empty line is
    // skipped if it ends in CR LF, whereas a bare line feed is a format error.
    struct Case {
        std::string bytes;
        size_t rows;
        double height;
    } cases[] = {
        {"", 0, 0},                                                       // empty file
        {"\r\n" + id + W("83", "..00", '+', "        ") + "\r\n", 1, 0},  // CR LF line skipped
        {id + W("83", "..00", '+', "00000001"), 1, 0.001},                // no final line end
        {id + W("83", "..00", '+', "00000001") + "\n", 1, 0.001},         // LF line ends
    };
    for (const auto& c : cases) {
        Reader r;
        EXPECT_TRUE(r.Read(c.bytes)) << c.bytes;
        ASSERT_EQ(r.dm.rows.size(), c.rows) << c.bytes;
        // The empty file has no first row to look at.
        if (c.rows) {
            EXPECT_DOUBLE_EQ(r.dm.rows[0].height, c.height);
        }
        EXPECT_TRUE(r.host.boxes.empty());
    }
}

TEST(PointListQxfReader, LinesAcrossPieceBoundariesAndACodeLineEndingAPiece) {
    // 950 lines of 34 bytes and 9 of 50 fill 32750 bytes; the 18-byte code line then ends the
    // first 32 KiB piece exactly, and its point line opens the next piece.
    std::string bytes;
    // A line has two 16-character words and CR LF, 34 bytes; the additional 21 word on the first
    // nine brings them to 50.
    for (int i = 1; i <= 959; ++i)
        bytes += W("11", "0001", '+', platform::CFormat("%08d", i)) +
                 (i <= 9 ? W("21", "....", '+', "00000000") : "") +
                 W("83", "..00", '+', "00000001") + "\r\n";
    bytes += W("41", "0001", '+', "0000TREE") + "\r\n";
    ASSERT_EQ(bytes.size(), 32768u);
    bytes += W("11", "0001", '+', "00000960") + W("83", "..00", '+', "00000001") + "\r\n";
    Reader r;
    ASSERT_TRUE(r.Read(bytes));
    ASSERT_EQ(r.dm.rows.size(), 960u);
    EXPECT_EQ(FieldText(r.dm.rows[959].point_id), "960");
    // The pending code must outlive the change of piece. Row 958 is checked too, to show that the
    // code went to the point after it and not to the one before.
    EXPECT_EQ(FieldText(r.dm.rows[959].code), "TREE");
    EXPECT_EQ(FieldText(r.dm.rows[958].code), "");
}

TEST(PointListQxfWriter, EightAndSixteenCharacterLines) {
    TestHost host;
    CDataManager dm(host);
    dm.rows.push_back(Row("P12", 1234.567, 98.7, 0, kKindEastNorth, "TREE"));
    std::string problem;
    // 1234.567 at three decimals is written as 01234567. The kind is east and north, so no 83 word
    // appears for the height.
    EXPECT_EQ(*FormatQxf(dm, kKindQxf8, &problem),
              "110001+00000P12 71....+0000TREE 81..10+01234567 82..10+00098700 \r\n");
    EXPECT_EQ(*FormatQxf(dm, kKindQxf16, &problem),
              "*110001+0000000000000P12 71....+000000000000TREE 81..10+0000000001234567 "
              "82..10+0000000000098700 \r\n");

    // In turn: a numeric id with a minus, which moves into the sign character; an id of ten
    // characters, cut to its last eight in the narrow form; and a row of kKindNone, which is not
    // written. -1.2346 rounds to -1235, and -0.0004 rounds to zero but keeps its minus.
    dm.rows = {Row("-7", 0, 0, -1.2346, kKindHeight), Row("ABCDEFGHIJ", 0, 0, -0.0004, kKindHeight),
               Row("X", 0, 0, 0, kKindNone)};
    // A code of blanks still gives a zero-filled 71 word in the narrow form and no word at all in
    // the wide one.
    SetFieldText(dm.rows[0].code, "    ");
    EXPECT_EQ(*FormatQxf(dm, kKindQxf8, &problem),
              "110001-00000007 71....+00000000 83..10-00001235 \r\n"
              "110002+CDEFGHIJ 83..10-00000000 \r\n");
    EXPECT_EQ(*FormatQxf(dm, kKindQxf16, &problem),
              "*110001-0000000000000007 83..10-0000000000001235 \r\n"
              "*110002+000000ABCDEFGHIJ 83..10-0000000000000000 \r\n");
}

TEST(PointListQxfWriter, RoundingUnitsDigitsAndBlockNumbers) {
    TestHost host;
    CDataManager dm(host);
    dm.rows.assign(10000, Row("1", 12.3454, 12.3456, 0, kKindEastNorth));
    const std::string text = *FormatQxf(dm, kKindQxf8, nullptr);
    // The value is rounded, not cut: 12.3454 gives 12345 and 12.3456 gives 12346. Three
    // 16-character words make up the 48 characters.
    EXPECT_EQ(text.substr(0, 48), "110001+00000001 81..10+00012345 82..10+00012346 ");
    // Block numbers run 1 to 9999: the 10000th row starts again at 1.
    EXPECT_EQ(text.substr(text.rfind("\r\n", text.size() - 3) + 2, 7), "110001+");
    EXPECT_NE(text.find("119999+"), std::string::npos);

    struct Case {
        uint8_t unit, decimals;
        // The character '0' is a valid digit, while the number 0 says that the format has no digit
        // for this unit and precision.
        char digit;
    } cases[] = {{1, 3, '0'}, {1, 4, '6'}, {1, 5, '8'}, {2, 3, '1'},
                 {2, 4, '7'}, {2, 5, 0},   {3, 3, 0},   {1, 2, 0}};
    for (const auto& c : cases) {
        dm.data_unit = c.unit;
        dm.decimals = c.decimals;
        EXPECT_EQ(QxfUnitDigit(dm), c.digit) << int(c.unit) << "/" << int(c.decimals);
    }
    dm.data_unit = kUnitUsFoot;
    dm.decimals = 3;
    // This east is one US survey foot in metres, so it is written as 1000 thousandths of a foot.
    dm.rows = {Row("1", 0.3048006096012192, 0, 0, kKindEastNorth)};
    EXPECT_NE(FormatQxf(dm, kKindQxf8, nullptr)->find("81..11+00001000 "), std::string::npos);
}

// A single row that cannot be written stops the save. The good row "OK" comes first in each list,
// so the unchanged file shows that nothing is written before the refusal.
TEST(PointListQxfWriter, RefusesWhatTheFileCannotHold) {
    TestHost host;
    CDataManager dm(host);
    const std::string path = host.dir.Write("keep.qxf", "old contents");
    // The limit applies to the scaled number: 100000.0 at three decimals and 10000.0 at four both
    // give 100000000, nine digits for an 8-character word. 1e13 at three decimals needs 17 digits,
    // too many even for the wide form.
    struct Case {
        SpreadColumns row;
        uint8_t unit, decimals;
        int kind;
    } cases[] = {
        {Row("", 1, 2, 0, kKindEastNorth), 1, 3, kKindQxf16},         // no point id
        {Row("   ", 1, 2, 0, kKindEastNorth), 1, 3, kKindQxf8},       // blanks only
        {Row("P", 100000.0, 2, 0, kKindEastNorth), 1, 3, kKindQxf8},  // nine digits
        {Row("P", 0, 0, -10000.0, kKindHeight), 1, 4, kKindQxf8},
        {Row("P", 1e13, 0, 0, kKindEastNorth), 1, 3, kKindQxf16},
        {Row("P", 1, 1, 0, kKindEastNorth), 3, 3, kKindQxf16},  // international feet
        {Row("P", 1, 1, 0, kKindEastNorth), 2, 5, kKindQxf16},
    };
    for (const auto& c : cases) {
        host.boxes.clear();
        dm.rows = {Row("OK", 1, 1, 1, kKindAll), c.row};
        dm.data_unit = c.unit;
        dm.decimals = c.decimals;
        EXPECT_FALSE(WriteQxfFile(dm, path, c.kind));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(*platform::ReadFile(path), "old contents");
    }
    // A row without an id that is not written anyway does not stop the save.
    dm.rows = {Row("", 0, 0, 0, kKindNone), Row("P", 99999.999, 0, 0, kKindEastNorth)};
    dm.data_unit = 1;
    dm.decimals = 3;
    host.boxes.clear();
    EXPECT_TRUE(WriteQxfFile(dm, path, kKindQxf8));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(WriteQxfFile(dm, host.dir.File("no/such/dir.qxf"), kKindQxf8));
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(text::kQxfNotFound)});
}

TEST(PointListQxfWriter, WrittenFileReadsBackToTheSameRows) {
    TestHost host;
    for (int kind : {kKindQxf8, kKindQxf16}) {
        CDataManager dm(host);
        // The values are whole thousandths and fit three decimals without loss. Coordinates
        // outside a row's kind are 0 here, so all three can be compared although not all are
        // written.
        dm.rows = {Row("P1", 1234.567, -98.7, 12.001, kKindAll, "TREE"),
                   Row("-42", -0.001, 0.002, 0, kKindEastNorth),
                   Row("H", 0, 0, 7.5, kKindHeight, "BM")};
        SetFieldText(dm.rows[0].attributes[0], "OAK");
        // The first and the last of the eight attributes are set, so both ends of the range make
        // the trip.
        SetFieldText(dm.rows[0].attributes[7], "8TH");
        const std::string path = host.dir.File("round.qxf");
        ASSERT_TRUE(WriteQxfFile(dm, path, kind));
        CDataManager back(host);
        ASSERT_TRUE(ReadQxfFile(back, path));
        ASSERT_EQ(back.rows.size(), dm.rows.size());
        for (size_t i = 0; i < dm.rows.size(); ++i) {
            const auto &a = dm.rows[i], &b = back.rows[i];
            EXPECT_EQ(FieldText(b.point_id), FieldText(a.point_id));
            EXPECT_EQ(FieldText(b.code), FieldText(a.code));
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(FieldText(b.attributes[k]), FieldText(a.attributes[k]));
            EXPECT_EQ(b.kind, a.kind);
            EXPECT_NEAR(b.east, a.east, 1e-9);
            EXPECT_NEAR(b.north, a.north, 1e-9);
            EXPECT_NEAR(b.height, a.height, 1e-9);
        }
        EXPECT_TRUE(host.boxes.empty());
    }
}

}  // namespace
}  // namespace ostrin

namespace ostrin {
namespace {

TEST(PointListQxfWriter, RandomListsReadBackInEveryUnitAndWidth) {
    // These are the five pairs of unit and precision that have a units digit; any other pair would
    // make the write fail.
    struct Combo {
        uint8_t unit, decimals;
    } combos[] = {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}};
    unsigned x = 99;
    // The state is advanced first and its upper bits are returned. Unsigned arithmetic wraps, so
    // the sequence is well defined and the same on each run.
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 4); };
    // Ids as the word carries them: its padding is '0', so an id with leading zeros comes
    // back without them, as the instruments read it too.
    const char alphabet[] = "ABCXYZ0123456789";
    for (int kind : {kKindQxf8, kKindQxf16}) {
        for (const auto& c : combos) {
            testing::TestHost host;
            CDataManager dm(host);
            dm.data_unit = c.unit;
            dm.decimals = c.decimals;
            // The largest magnitude that still fits the word in this unit and precision.
            const double limit = (kind == kKindQxf8 ? 99999999.0 : 9.0e14) /
                                 std::pow(10.0, c.decimals) * UnitFactor(c.unit);
            for (int i = 0; i < 500; ++i) {
                std::string id;
                const size_t len = 1 + next() % (kind == kKindQxf8 ? 8 : 16);
                // The 1 taken off sizeof keeps the closing null character out of the ids.
                for (size_t k = 0; k < len; ++k) id += alphabet[next() % (sizeof alphabet - 1)];
                if (id[0] == '0') id[0] = 'Q';
                // About one id in four gets a minus, but not in front of a zero: "-07" would come
                // back as "-7".
                if (next() % 4 == 0 && id.size() > 1 && id[1] != '0') id[0] = '-';
                auto coordinate = [&] {
                    // The factor runs from -1 to 1 in steps of a millionth. In metres with three
                    // decimals the narrow limit is 99999.999, so even the extremes fit in eight
                    // digits.
                    return (double(next() % 2000001) / 1000000.0 - 1.0) * limit;
                };
                // Kinds run from 1 to 3, so no row is left out of the file and both lists have the
                // same length. The order in which the arguments draw their numbers is up to the
                // compiler, and no check relies on it.
                dm.rows.push_back(
                    Row(id, coordinate(), coordinate(), coordinate(), uint8_t(1 + next() % 3)));
            }
            const std::string path = host.dir.File("random.qxf");
            ASSERT_TRUE(WriteQxfFile(dm, path, kind)) << (host.boxes.empty() ? "" : host.boxes[0]);
            CDataManager back(host);
            ASSERT_TRUE(ReadQxfFile(back, path));
            ASSERT_EQ(back.rows.size(), dm.rows.size());
            // Nothing tells the second data manager the unit or precision; it must recover both
            // from the digits in the value words.
            EXPECT_EQ(back.data_unit, c.unit);
            EXPECT_EQ(back.decimals, c.decimals);
            const double step = UnitFactor(c.unit) / std::pow(10.0, c.decimals);
            for (size_t i = 0; i < dm.rows.size(); ++i) {
                const auto &a = dm.rows[i], &b = back.rows[i];
                ASSERT_EQ(FieldText(b.point_id), FieldText(a.point_id)) << i;
                ASSERT_EQ(b.kind, a.kind) << i;
                if (a.kind != kKindHeight) {
                    // Rounding may move a value by half a step, 0.0005 for metres with three
                    // decimals. The small relative term allows for floating-point error in large
                    // values. Coordinates the kind leaves out are not written, so they are not
                    // compared.
                    ASSERT_NEAR(b.east, a.east, step * 0.5 + std::fabs(a.east) * 1e-15) << i;
                    ASSERT_NEAR(b.north, a.north, step * 0.5 + std::fabs(a.north) * 1e-15) << i;
                }
                if (a.kind != kKindEastNorth) {
                    ASSERT_NEAR(b.height, a.height, step * 0.5 + std::fabs(a.height) * 1e-15) << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ostrin
