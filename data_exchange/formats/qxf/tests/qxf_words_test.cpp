/*
 * Checks QXF output at three levels: single words compared character by character, the packed
 * ddd.mmss arithmetic beneath the angle words, and whole blocks built from a small job and joined
 * into lines. Formatter tests often start with a slot holding "kept", which shows whether a
 * refused value left it alone. The block test reuses one block and one counter through several
 * records, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include "data_exchange/formats/qxf/qxf_words.h"
#include "platform/c_locale.h"

namespace formats {
namespace {

TEST(QXFWords, TextWords) {
    std::string s;
    FormatQXFPointIdWord(s, true, 0, "42", true);
    EXPECT_EQ(s, "*11....+0000000000000042 ");
    // The id ends at "@", so "P1@x" leaves P1 and six zeros fill the short field.
    FormatQXFPointIdWord(s, false, 7, "P1@x", false);
    EXPECT_EQ(s, "*110007+000000P1 ");
    // Four digits are a minimum for the block number; 10000 makes the word one character longer
    // instead of losing a digit.
    FormatQXFPointIdWord(s, false, 10000, "1", false);
    EXPECT_EQ(s, "*1110000+00000001 ");
    // Longer than the field: the field keeps its width.
    FormatQXFPointIdWord(s, false, 2147483647, std::string(200, 'x'), true);
    EXPECT_EQ(s, "*112147483647+" + std::string(16, 'x') + " ");
    // The largest int together with the long field gives 31 characters, exactly the limit.
    EXPECT_LE(s.size(), kMaxQXFWord);
    // Eight characters fill the short field exactly, with neither filling nor cutting.
    FormatQXFPointIdWord(s, true, 0, "ABCDEFGH", false);
    EXPECT_EQ(s, "*11....+ABCDEFGH ");

    // An empty code leaves the slot untouched, so the previous word has to be removed first.
    s.clear();
    EXPECT_EQ(FormatQXFCodeWord(s, "", true), 1);
    EXPECT_EQ(s, "");
    FormatQXFCodeWord(s, "TREE@OAK", false);
    EXPECT_EQ(s, "*41....+0000TREE ");
    std::string a;
    EXPECT_EQ(FormatQXFAttributeWord(a, "", 3, false), 1);
    EXPECT_EQ(a, "");
    // Attributes keep the "@" and what follows it, unlike ids and codes.
    FormatQXFAttributeWord(a, "a@b", 0, false);
    EXPECT_EQ(a, "42....+00000a@b ");
    FormatQXFAttributeWord(a, "x", 7, true);
    EXPECT_EQ(a, "49....+000000000000000x ");
    // Index 7 is word 49, the last attribute word, so 8 is refused.
    EXPECT_EQ(FormatQXFAttributeWord(a, "x", 8, true), 0);
}

TEST(QXFWords, LengthWords) {
    struct Case {
        int index;
        double value;
        bool longForm;
        int unit;
        const char* word;
    };
    // Values are scaled by 100000 and rounded: 5000.123456 becomes 500012345.6 and is written as
    // the nine digits 500012346, while 0.000004 becomes 0.4 and rounds to zero.
    const Case cases[] = {
        {81, 12.345, true, 0, "81...8+0000000001234500 "},
        {82, -1.5, false, 1, "82...7-00150000 "},
        {83, 0.0, false, 0, "83...8+00000000 "},
        {84, 5000.123456, false, 0, "84...8+500012346 "},  // wider than the short field
        {87, 0.000004, true, 0, "87...8+0000000000000000 "},
    };
    for (const auto& c : cases) {
        std::string s;
        EXPECT_EQ(FormatQXFLengthWord(s, c.index, c.value, c.longForm, c.unit, 5), 1);
        EXPECT_EQ(s, c.word);
    }
    // A value close to kNoValue counts as missing too. 1e30 is finite, but would need 36 digits
    // and exceed the word limit.
    for (double bad : {kNoValue, kNoValue + 0.05, 1e30, std::nan(""), HUGE_VAL}) {
        std::string s = "kept";
        EXPECT_EQ(FormatQXFLengthWord(s, 81, bad, true, 0, 5), 0) << bad;
        EXPECT_EQ(s, "kept");
    }
}

TEST(QXFWords, AngleWords) {
    struct Case {
        double angle, addend;
        int unit;
        bool longForm;
        const char* word;
    };
    // The first three rows show that the circle depends on the unit: 359.9 + 0.2 wraps to 0.1 in
    // degrees but stays 360.1 in gon.
    const Case cases[] = {
        {359.9, 0.2, 0, true, "21.023+0000000000001000 "},  // wraps at 360
        {399.9, 0.2, 2, true, "21.022+0000000000010000 "},  // wraps at 400
        {359.9, 0.2, 2, false, "21.022+36010000 "},
        {10.3040, 0.3030, 1, false, "21.024+01101100 "},  // both carries
        {10.0030, 0.0030, 1, false, "21.024+01001000 "},  // 30" + 30"
        {10.2500, 0.2000, 1, false, "21.024+01045000 "},
        {-5.0, 0.0, 0, false, "21.023-00050000 "},
        {123.45678, 0.0, 2, false, "21.022+12345680 "},  // last digit always 0
    };
    for (const auto& c : cases) {
        std::string s;
        // Uses the same decimals as the block builders: three for decimal degrees, four for the
        // other units.
        FormatQXFAngleWord(s, 21, c.angle, c.longForm, c.unit, c.unit == 0 ? 3 : 4, c.addend);
        EXPECT_EQ(s, c.word) << c.angle << " + " << c.addend;
    }
    std::string s = "kept";
    EXPECT_EQ(FormatQXFAngleWord(s, 22, 1e300, true, 0, 3, 0), 0);
    EXPECT_EQ(s, "kept");
}

// Every whole-second ddd.mmss angle with nothing added is written as it was given.
TEST(QXFWords, PackedAnglesKeepTheirDigits) {
    int changed = 0;
    for (long long seconds = 0; seconds < 360 * 3600; ++seconds) {
        // Packs plain seconds into digits: 3661 seconds are 1 degree, 1 minute and 1 second, so
        // 10101, which is passed on as 1.0101.
        const long long digits =
            seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;  // dddmmss
        std::string s;
        FormatQXFAngleWord(s, 21, static_cast<double>(digits) / 10000.0, true, 1, 4, 0.0);
        const std::string expected = platform::CFormat("21.024+%016lld ", digits * 10);
        // Reports the first five mismatches in detail and just counts the rest, as a general error
        // could otherwise print over a million lines.
        if (s != expected && ++changed <= 5) ADD_FAILURE() << s << " for " << expected;
    }
    EXPECT_EQ(changed, 0);
}

TEST(QXFWords, PackedAngleSums) {
    const struct {
        double angle, addend, sum;
    } cases[] = {
        {137.4200, 0.0, 137.42},
        {0.2950, 0.2950, 0.5940},     // seconds carry alone leaves 58' + 1' = 59'
        {0.5930, 0.0030, 1.0},        // seconds carry into 59'
        {359.5959, 0.0001, 0.0},      // every place carries and the circle wraps
        {12.34567, 0.0, 12.34567},    // tenths of seconds are kept
        {10.3000, -0.1000, 10.2000},  // a negative addend borrows nothing
    };
    for (const auto& c : cases) {
        // The tolerance covers the final division in binary; one step of the last packed digit is
        // 0.00001, so a wrong digit still fails.
        EXPECT_NEAR(AddQXFAngles(c.angle, c.addend, 1), c.sum, 1e-9)
            << c.angle << " + " << c.addend;
    }
}

TEST(QXFWords, CorrectionWordSigns) {
    std::string s;
    // Here -12.4 rounds to -12, and -0.0344 times 1000 is -34.4, which rounds to -34.
    FormatQXFCorrectionWord(s, -12.4, -0.0344, false);
    EXPECT_EQ(s, "51....-0012-034 ");
    FormatQXFCorrectionWord(s, -12.4, -0.0344, true);
    EXPECT_EQ(s, "51....-000000000012-034 ");
    FormatQXFCorrectionWord(s, 3.5, 0.0175, false);  // halves away from zero
    EXPECT_EQ(s, "51....+0004+018 ");
    // 1e9 is held at the four-digit limit, and NaN is written as zero.
    FormatQXFCorrectionWord(s, 1e9, std::nan(""), false);
    EXPECT_EQ(s, "51....+9999+000 ");
}

TEST(QXFBlocks, ObservationLinesAndNumbering) {
    LandXmlJob job;
    job.instrument.corrections.resize(1);
    job.instrument.corrections[0].oID = 5;
    job.instrument.corrections[0].atmosphericPPM = 10;
    job.instrument.corrections[0].individualPPM = 2;
    LandXmlSetup setup;
    // The expected direction is 50 + 100 = 150 degrees, written as 01500000.
    setup.orientationAzimuth = 100;
    LandXmlObservation obs;
    obs.target.name = "T1";
    obs.target.easting = 1;
    obs.target.northing = 2;
    // Without an elevation, word 83 must be missing from the line, not written as zero.
    obs.target.elevation = kNoValue;
    obs.horizAngle = 50;
    obs.edm.correctionRef = 5;
    const QXFJobView view(job);

    QXFBlock block;
    int counter = 1;
    ASSERT_EQ(BuildQXFObservationBlock(block, counter, obs, setup, view, false), 1);
    EXPECT_EQ(counter, 2);
    std::string out;
    AppendQXFObservationLines(out, block);
    EXPECT_EQ(out,
              "*110001+000000T1 21.023+01500000 22.023+00000000 31...8+00000000 "
              "32...8+00000000 51....+0012+000 81...8+00100000 82...8+00200000 "
              "87...8+00000000 \r\n");

    obs.target.code = "C";
    obs.purpose = kPurposeBacksight;
    // The same block takes the next record, so the earlier words are removed first.
    block.Clear();
    out.clear();
    ASSERT_EQ(BuildQXFObservationBlock(block, counter, obs, setup, view, false), 1);
    AppendQXFObservationLines(out, block);
    EXPECT_EQ(out.substr(0, out.find("\r\n") + 2), "*41....+0000000C \r\n");
    // A backsight keeps its own direction of 50 without the azimuth, and takes the next number, 2.
    EXPECT_NE(out.find("*110002+000000T1 21.023+00500000 "), std::string::npos);

    block.Clear();
    // A record of the wrong purpose is refused with the counter still at 3 and, as checked below,
    // word 11 still empty.
    EXPECT_EQ(BuildQXFResectionBlock(block, counter, obs, setup, view, false), 0);
    EXPECT_EQ(counter, 3);
    obs.purpose = kPurposeResection;
    EXPECT_EQ(BuildQXFObservationBlock(block, counter, obs, setup, view, false), 0);
    EXPECT_EQ(block.Word(11), "");

    LandXmlPoint measured;
    measured.role = kRoleMeasured;
    // The station builder takes control points alone, while the point builder accepts a measured
    // point as well.
    EXPECT_EQ(BuildQXFStationBlock(block, measured, view, true), 0);
    EXPECT_EQ(BuildQXFPointBlock(block, measured, view, true), 1);
}

}  // namespace
}  // namespace formats
