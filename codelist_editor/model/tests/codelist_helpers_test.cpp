// Delimited lists, real-number text, the code-list id and modified Julian dates.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "codelist_editor/model/codelist_enums.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "platform/crc32.h"

namespace kelmo {
namespace {

// The same splitting rule as for the template lists: a delimiter at the end adds no piece, while
// empty pieces before it count.
TEST(KelmoDelimitedList, SplitAndContains) {
    struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}},        {"", {}},
        {",a", {"", "a"}},        {"1,2,3,", {"1", "2", "3"}}, {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        // The old element shows that Split replaces the contents of the vector instead of adding
        // to them.
        std::vector<std::string> pieces{"stale"};
        EXPECT_EQ(CCLDelimitedList(c.text, ',').Split(pieces), int(c.pieces.size())) << c.text;
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    const CCLDelimitedList list("1,2,3", ',');
    EXPECT_TRUE(list.Contains("3"));
    EXPECT_TRUE(list.Contains("1"));
    EXPECT_FALSE(list.Contains(""));
    EXPECT_FALSE(list.Contains("4"));
    // An empty text is never reported as contained, even though Split does yield an empty piece
    // for this list.
    EXPECT_FALSE(CCLDelimitedList("a,,b", ',').Contains(""));
    EXPECT_FALSE(CCLDelimitedList("Ab", ',').Contains("ab"));
}

// Zeros at the end are removed only behind a decimal point, so "100" stays. One leading zero goes
// as well when there was a point: "007.0" becomes "07" but "05" is unchanged. A minus sign
// protects the zero after it, and a zero value always keeps one digit.
TEST(KelmoRealText, Normalise) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2.500", "2.5"},  {"3.000", "3"}, {"0.50", ".5"}, {"10.0", "10"},
        {"007.0", "07"},   {"05", "05"},   {"0", "0"},     {"100", "100"},
        {"-0.50", "-0.5"}, {"0.0", "0"},   {".0", "0"},    {"1.5e-05", "1.5e-05"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        NormaliseRealText(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    struct {
        const char* in;
        const char* out;
    } lists[] = {{"1.50 2.0", "1.5 2"},
                 {"0.10 0.20", ".1 .2"},
                 {"1.0 ", "1 "},
                 {"", ""},
                 {"1.0  2.0", "1  2"}};
    // Each number is normalised by itself and the blanks stay as they are, including double ones
    // and one at the end.
    for (const auto& c : lists) {
        std::string text = c.in;
        NormaliseRealList(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(KelmoCodelistId, CrcOverNamePathAndDate) {
    // The third argument is the running checksum, starting at 0. Feeding "12345" and then "6789"
    // must equal one pass, and a length of 0 returns the running value unchanged.
    EXPECT_EQ(Crc32Update("123456789", 9, 0), 0xCBF43926u);  // the check value of CRC-32
    EXPECT_EQ(Crc32Update("abc", 0, 0x1234u), 0x1234u);
    EXPECT_EQ(Crc32Update("6789", 4, Crc32Update("12345", 5, 0)), 0xCBF43926u);

    EXPECT_EQ(CodelistFilePath("/data/lists", "Roads"), "/data/lists/Roads.crf");
    EXPECT_EQ(CodelistFilePath("/data/lists/", "Roads"), "/data/lists/Roads.crf");

    const double date = 51558.75;
    unsigned char le[8];
    uint64_t bits;
    std::memcpy(&bits, &date, 8);
    // Shifting yields the bytes of the date lowest first on any machine, so the expected id does
    // not depend on the byte order of the host.
    for (int i = 0; i < 8; ++i) le[i] = static_cast<unsigned char>(bits >> (8 * i));
    // The id chains name, full file path and date in this order; another order would give other
    // ids.
    uint32_t expected = platform::Crc32(std::string_view("Roads"));
    expected = platform::Crc32(std::string_view("/data/lists/Roads.crf"), expected);
    expected = platform::Crc32(le, 8, expected);
    EXPECT_EQ(ComputeCodelistId("Roads", "/data/lists", date), expected);
    EXPECT_EQ(ComputeCodelistId("Roads", "/data/lists/", date), expected);
    // Doubles near 51558 lie about 7e-12 apart, so adding 1e-9 does change the bytes that are
    // summed.
    EXPECT_NE(ComputeCodelistId("Roads", "/data/lists", date + 1e-9), expected);
}

// Day 0 is 17 November 1858 and the fraction counts from midnight, so 18:00 gives .75. The rows
// around 29 February 2000 cover the leap day.
TEST(KelmoMjd, FromLocalTime) {
    struct {
        int y, mo, d, h, mi, s;
        double mjd;
    } cases[] = {
        {2000, 1, 15, 0, 0, 0, 51558.0},  {2000, 1, 15, 18, 0, 0, 51558.75},
        {1858, 11, 17, 0, 0, 0, 0.0},     {2000, 3, 1, 0, 0, 0, 51604.0},
        {2000, 2, 29, 12, 0, 0, 51603.5}, {2024, 12, 31, 6, 30, 0, 60675.0 + 6.5 / 24},
    };
    for (const auto& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0. The 1858 row therefore passes a
        // negative year, -42.
        t.tm_year = c.y - 1900;
        t.tm_mon = c.mo - 1;
        t.tm_mday = c.d;
        t.tm_hour = c.h;
        t.tm_min = c.mi;
        t.tm_sec = c.s;
        // The tolerance is under a tenth of a second, so an error of one whole second would be
        // noticed.
        EXPECT_NEAR(CTimeToMJD(t), c.mjd, 1e-6) << c.y << "-" << c.mo << "-" << c.d;
    }
}

// A number outside the table gives an empty text. The way back is case-sensitive and returns no
// value for "point".
TEST(KelmoEnums, DisplayTexts) {
    EXPECT_EQ(EnumText(kObjectTypes, 1), "Point");
    EXPECT_EQ(EnumText(kObjectTypes, 0), "Free");
    EXPECT_EQ(EnumText(kObjectTypes, 4), "");
    EXPECT_EQ(EnumText(kAttrKinds, 1), "necessary");
    EXPECT_EQ(EnumText(kValueTypes, 0), "string");
    EXPECT_EQ(EnumText(kValueRegions, 0), "None");
    EXPECT_EQ(EnumText(kValueRegions, 1), "Choice List");
    EXPECT_EQ(EnumValue(kObjectTypes, "Polygon"), 3);
    EXPECT_EQ(EnumValue(kValueTypes, "Integer"), 2);
    EXPECT_FALSE(EnumValue(kObjectTypes, "point").has_value());
}

}  // namespace
}  // namespace kelmo
