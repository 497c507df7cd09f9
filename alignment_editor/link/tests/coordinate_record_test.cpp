#include "alignment_editor/link/coordinate_record.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvek {
namespace {

struct DecodeCase {
    const char* record;
    const char* decoded;
};

TEST(DecodeCoordinateRecord, Table) {
    const DecodeCase cases[] = {
        {"1A+2B,P1", "0.072,0.135,P1\r\n"},    // the worked example
        {"1A-2B,P1", "0.072,-0.135,P1\r\n"},   // "-" between the parts: second negative
        {"-1A+2B,P1", "-0.072,0.135,P1\r\n"},  // a leading "-" is the first one's sign
        {"-1A-2B,P1", "-0.072,-0.135,P1\r\n"},
        {"1-A+2B,P1", "0.072,0.135,P1\r\n"},      // a sign among the digits is skipped
        {"z+z,", "0.061,0.061,\r\n"},             // a-z are worth 36-61
        {"1 A.+2_B,x,y", "0.072,0.135,x,y\r\n"},  // other characters count no position
        {"2B,P1", "0.000,135.000,P1\r\n"},        // no sign: second undivided, first 0
        {"1A+2B", "0.072,0.135\r\n"},             // no tail
        {"-+0,T", "0.000,0.000,T\r\n"},           // no "-0.000"
        {"+,", "0.000,0.000,\r\n"},
        {"", "0.000,0.000\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeCoordinateRecord(c.record), c.decoded) << c.record;
}

TEST(DecodeCoordinateRecord, GridNorthingsBeyond32BitsOfMillimetres) {
    // 6,543,210.987 m = 6543210987 mm, more than 2^32; encoded in base 62.
    std::string digits;
    const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (unsigned long long v = 6543210987ull; v; v /= 62)
        digits.insert(digits.begin(), alphabet[v % 62]);
    EXPECT_EQ(DecodeCoordinateRecord(digits + "+" + digits + ",N"),
              "6543210.987,6543210.987,N\r\n");
}

TEST(DecodeCoordinateRecord, LongFieldsNeitherCrashNorOverflow) {
    const std::string digits(100, 'z');
    const std::string out =
        DecodeCoordinateRecord(digits + "+" + digits + "," + std::string(100, 'T'));
    EXPECT_NE(out.find("," + std::string(100, 'T') + "\r\n"), std::string::npos);
    EXPECT_EQ(DecodeCoordinateRecord(std::string(1000, '-') + ",a").substr(0, 12), "0.000,0.000,");
}

}  // namespace
}  // namespace dorvek
