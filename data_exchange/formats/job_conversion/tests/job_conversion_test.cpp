/*
 * Checks the job writers by comparing their output with stored fixture files and with short texts
 * spelled out in the tests. The fixture class reads one sample LandXML job before each test and
 * provides a temporary folder for the output; tests of special cases build a small LandXmlJob by
 * hand instead. Point lists, SDR files and drawings are made straight from the job. The
 * observation table takes two steps: the job becomes QXF text, and the table is then read from
 * that text alone, so several tests check the pair together.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "data_exchange/formats/dxf/tests/ezdxf_entities.h"
#include "data_exchange/formats/job_conversion/job_conversion.h"
#include "data_exchange/formats/landxml/landxml_reader.h"
#include "platform/c_locale.h"
#include "platform/files.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace formats {
namespace {

namespace fs = std::filesystem;

std::string SourcePath(const std::string& rel) {
    return platform::testing::SourcePath("data_exchange/formats/" + rel);
}

// A fixture that cannot be read fails the test here by name and then compares as empty text.
// ToCrLf gives the fixture CR LF line ends, however it is stored.
std::string Expected(const std::string& name) {
    const auto bytes = platform::ReadFile(SourcePath("job_conversion/tests/fixtures/" + name));
    EXPECT_TRUE(bytes) << name;
    return platform::ToCrLf(bytes.value_or(""));
}

class JobConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a job
        // that was not read.
        ASSERT_EQ(ReadLandXmlJob(job_, SourcePath("landxml/tests/fixtures/job.xml")), 1);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Read(const std::string& name) const {
        // The placeholder tells a missing file from an empty one; the table of fixed points below
        // is expected to exist and be empty.
        return platform::ReadFile(Path(name)).value_or("<missing>");
    }

    // Members are initialized in the order of declaration, and dir_ is taken from tmp_, so tmp_
    // has to stay first.
    const platform::testing::ScopedTempDir tmp_{"job-conversion"};
    const fs::path dir_ = tmp_.path();
    LandXmlJob job_;
};

TEST_F(JobConversionTest, PointLists) {
    struct Case {
        K7TargetFormat format;
        K7JobPart part;
        const char* expected;
    };
    const Case cases[] = {
        {K7TargetFormat::Tpc, K7JobPart::Measurements, "job_measurements.crd"},
        {K7TargetFormat::South, K7JobPart::Measurements, "job_measurements.dat"},
        {K7TargetFormat::Tervik, K7JobPart::FixedPoints, "job_fixed_points.mdt"},
    };
    for (const auto& c : cases) {
        // One name serves as both the output file in the temporary folder and the fixture to
        // compare with.
        ASSERT_TRUE(WriteJobPointList(job_, c.part, c.format, Path(c.expected)));
        EXPECT_EQ(Read(c.expected), Expected(c.expected)) << c.expected;
    }
    // A station without a name gets no line; a target that matched no job point neither.
    LandXmlJob job;
    job.setups.resize(1);
    job.setups[0].observations.resize(2);
    job.setups[0].observations[0].target.name = "unknown";
    job.setups[0].observations[1].target.id = "7";
    job.setups[0].observations[1].target.elevation = kNoValue;
    // The line starts with the id because the target has no name. Its untouched coordinates print
    // as 0.000, while the height marked kNoValue leaves its field empty.
    EXPECT_EQ(FormatJobPointList(job, K7JobPart::Measurements, K7TargetFormat::South),
              "7, ,0.000,0.000,\r\n");

    // The part None counts as success yet creates no file; a folder that does not exist is a
    // failure.
    EXPECT_TRUE(WriteJobPointList(job_, K7JobPart::None, K7TargetFormat::Tpc, Path("none.crd")));
    EXPECT_FALSE(fs::exists(Path("none.crd")));
    EXPECT_FALSE(WriteJobPointList(job_, K7JobPart::FixedPoints, K7TargetFormat::Tpc,
                                   Path("missing/folder.crd")));
}

TEST_F(JobConversionTest, QxfAndObservationTable) {
    const auto destination = Path("job.txt");
    // A file the user has beside the destination is never touched.
    std::ofstream(Path("job.txt.qxf")) << "mine";
    // The function chooses the path of the intermediate file itself and returns it; the caller
    // hands that path on to WriteObservationTable.
    const auto qxf = WriteIntermediateQxf(job_, K7JobPart::Measurements);
    ASSERT_FALSE(qxf.empty());
    EXPECT_EQ(platform::ReadFile(qxf).value_or(""), Expected("job_measurements.qxf"));
    ASSERT_TRUE(WriteObservationTable(qxf, destination));
    EXPECT_EQ(Read("job.txt"), Expected("job_measurements.txt"));
    // WriteObservationTable removes the QXF file it has read, so a path serves for one table.
    EXPECT_FALSE(fs::exists(qxf));
    EXPECT_EQ(Read("job.txt.qxf"), "mine");

    // Fixed points: the QXF file holds only point lines, so the table stays empty.
    const auto points = WriteIntermediateQxf(job_, K7JobPart::FixedPoints);
    // Each word takes 25 characters: 8 up to the sign, 16 of data and a blank. Two words make the
    // 50 compared here.
    EXPECT_EQ(platform::ReadFile(points).value_or("").substr(0, 50),
              "*11....+0000000000000001 *41....+00000000000000CP ");
    ASSERT_TRUE(WriteObservationTable(points, destination));
    EXPECT_EQ(Read("job.txt"), "");
    EXPECT_FALSE(fs::exists(points));

    // The table from the step above has to go first, or the last check could not show that None
    // makes no file.
    fs::remove(destination);
    const auto none = WriteIntermediateQxf(job_, K7JobPart::None);
    EXPECT_EQ(none, "");
    // An empty path, which is what None returned, is accepted as nothing to do.
    ASSERT_TRUE(WriteObservationTable(none, destination));
    EXPECT_FALSE(fs::exists(destination));
}

TEST_F(JobConversionTest, TableReadsWordsNotSubstrings) {
    LandXmlJob job;
    job.units.angularUnit = 0;  // decimal degrees: words carry one decimal fewer
    job.points.resize(1);
    // The ids and names here look like the start of QXF words, such as "84.1" or "21.S". A table
    // that searched for "21." or "84." anywhere in the line would pick up these names as values.
    job.points[0].oID = "84.1";
    job.points[0].role = kRoleControlPoint;
    job.points[0].data.elevation = 3;
    job.setups.resize(1);
    auto& setup = job.setups[0];
    setup.instrumentPoint.name = "21.S";
    setup.instrumentPoint.elevation = 1;
    setup.observations.resize(3);
    setup.observations[0].target.name = "84.A 21";
    setup.observations[0].target.code = "21.x";
    // With one decimal fewer in the word, 123.4567 is rounded to 123.457 and comes back as
    // 123.4570.
    setup.observations[0].horizAngle = 123.4567;
    setup.observations[0].zenithAngle = 90;
    setup.observations[0].slopeDistance = 10;
    setup.observations[0].horizDistance = 9.5;
    // The last column is target height minus station height: 2.5 - 1 = 1.5.
    setup.observations[0].target.elevation = 2.5;
    // Words are padded with zeros on the left, so the table strips leading zeros from a name:
    // "00042" returns as "42", and "000" keeps a single "0".
    setup.observations[1].target.name = "00042";
    setup.observations[1].horizAngle = 1;
    setup.observations[1].target.elevation = kNoValue;
    setup.observations[2].target.name = "000";
    // With a distance but no target height, the difference is 0 - 1 = -1.0000. The observation
    // before it has no distance, and its last three fields stay empty.
    setup.observations[2].slopeDistance = 1;
    setup.observations[2].target.elevation = kNoValue;
    const auto qxf = FormatJobQxf(job, K7JobPart::Measurements);
    ASSERT_TRUE(qxf);
    EXPECT_EQ(FormatObservationTable(*qxf),
              "84.A 21,123.4570,90.0000,10.0000,9.5000,1.5000\r\n"
              "42,1.0000,0.0000,,,\r\n"
              "0,0.0000,0.0000,1.0000,0.0000,-1.0000\r\n");
}

TEST_F(JobConversionTest, RepeatedTargetsAndStationWithoutHeight) {
    LandXmlJob job;
    job.units.angularUnit = 2;
    job.setups.resize(1);
    auto& setup = job.setups[0];
    setup.instrumentPoint.name = "S";
    // The station height counts as 0, so the last column shows the target height itself, 2.0000.
    setup.instrumentPoint.elevation = kNoValue;
    setup.observations.resize(2);
    for (int i = 0; i < 2; ++i) {
        auto& o = setup.observations[i];
        o.target.name = "T";
        // The words carry five decimals here: 10 is stored as 1000000 and 11 as 1100000.
        o.horizAngle = 10 + i;
        o.slopeDistance = 5 + i;
        o.target.elevation = 2;
    }
    const auto qxf = FormatJobQxf(job, K7JobPart::Measurements);
    ASSERT_TRUE(qxf);
    // Each observation keeps its own values under its own block number.
    EXPECT_NE(qxf->find("*110001+000000000000000T 21.022+0000000001000000 "), std::string::npos);
    EXPECT_NE(qxf->find("*110002+000000000000000T 21.022+0000000001100000 "), std::string::npos);
    EXPECT_EQ(FormatObservationTable(*qxf),
              "T,10.0000,0.0000,5.0000,0.0000,2.0000\r\n"
              "T,11.0000,0.0000,6.0000,0.0000,2.0000\r\n");
}

// A missing target height or station height counts as 0 in the height difference, and a station
// line without a height sets the height to 0 for the measurements after it.
TEST_F(JobConversionTest, AMissingHeightCountsAsZero) {
    // The values have five decimals: 125000 is a station height of 1.25 and 300000 a target height
    // of 3. P1 gives 0 - 1.25 = -1.25 and P2 gives 3 - 1.25 = 1.75. S2 has no height, so P3 gives
    // 2 - 0 = 2 rather than 0.75, and P4 gives 0.
    const std::string qxf =
        "*11....+00000000000000S1 84...8+0000000110000000 86...8+0000000000125000 \r\n"
        "*110001+00000000000000P1 21.022+0000000001000000 31...8+0000000000500000 \r\n"
        "*110002+00000000000000P2 21.022+0000000001000000 31...8+0000000000500000 "
        "83...8+0000000000300000 \r\n"
        "*11....+00000000000000S2 84...8+0000000110000000 \r\n"
        "*110003+00000000000000P3 21.022+0000000001000000 31...8+0000000000500000 "
        "83...8+0000000000200000 \r\n"
        "*110004+00000000000000P4 21.022+0000000001000000 31...8+0000000000500000 \r\n";
    EXPECT_EQ(FormatObservationTable(qxf),
              "P1,10.0000,0.0000,5.0000,0.0000,-1.2500\r\n"
              "P2,10.0000,0.0000,5.0000,0.0000,1.7500\r\n"
              "P3,10.0000,0.0000,5.0000,0.0000,2.0000\r\n"
              "P4,10.0000,0.0000,5.0000,0.0000,0.0000\r\n");
}

// Every whole-second ddd.mmss angle comes out of the table as it went in: horizontal angles walk
// the first half circle, zenith angles the second, a degree of each per job.
TEST_F(JobConversionTest, TableKeepsPackedAngles) {
    // Packs seconds of arc as degrees, minutes and seconds: 3661 is 1 degree, 1 minute and 1
    // second, written "1.0101".
    auto packed = [](long long seconds) {
        return platform::CFormat("%lld.%02lld%02lld", seconds / 3600, seconds / 60 % 60,
                                 seconds % 60);
    };
    // 648000 seconds. Added to the horizontal angle, it makes the zenith angles run from 180.0000
    // to 359.5959.
    constexpr long long kHalf = 180 * 3600;
    LandXmlJob job;
    job.units.angularUnit = 1;
    job.setups.resize(1);
    auto& observations = job.setups[0].observations;
    // The same 3600 observations are reused for each degree and only their two angles change. The
    // names stay empty, which the table prints as 0, and without distances the last three fields
    // are empty.
    observations.resize(3600);
    int changed = 0;
    for (long long degree = 0; degree < 180; ++degree) {
        std::string expected;
        for (long long i = 0; i < 3600; ++i) {
            const long long s = degree * 3600 + i;
            // Parsing the packed text gives the double nearest to that decimal; computing it from
            // the seconds could add an error of its own.
            observations[i].horizAngle = platform::LeadingDouble(packed(s));
            observations[i].zenithAngle = platform::LeadingDouble(packed(s + kHalf));
            expected += "0," + packed(s) + "," + packed(s + kHalf) + ",,,\r\n";
        }
        const auto qxf = FormatJobQxf(job, K7JobPart::Measurements);
        ASSERT_TRUE(qxf);
        const auto table = FormatObservationTable(*qxf);
        // The count goes up only for a degree that differs, and after three reports the rest are
        // counted silently, so a general fault does not flood the log.
        if (table != expected && ++changed <= 3) {
            const auto at =
                std::mismatch(table.begin(), table.end(), expected.begin(), expected.end()).first;
            // Starts up to 20 characters before the first difference. The four-iterator
            // std::mismatch stops at the end of the shorter text, so this position lies within
            // both strings and substr cannot throw.
            const auto from = std::max<std::ptrdiff_t>(0, at - table.begin() - 20);
            ADD_FAILURE() << "degree " << degree << ": " << table.substr(from, 60) << " for "
                          << expected.substr(from, 60);
        }
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(JobConversionTest, SdrFile) {
    std::tm now{};
    now.tm_mday = 16;
    // Month 11 and year 126 stand for December 2026.
    now.tm_mon = 11;
    now.tm_year = 126;
    now.tm_hour = 9;
    now.tm_min = 5;
    now.tm_sec = 3;
    ASSERT_TRUE(WriteJobSdrFile(job_, K7JobPart::Measurements, Path("job.asc"), now));
    EXPECT_EQ(Read("job.asc"), Expected("job_measurements.asc"));

    // The dot is in the folder and the file has no extension, so the job name must come out as 16
    // blanks.
    const auto fixed = FormatJobSdr(job_, K7JobPart::FixedPoints, "/data.d/out", now);
    ASSERT_TRUE(fixed);
    const auto expected = Expected("job_measurements.asc");
    // Without measurements the file ends where the first 03NM record of the full file begins, so
    // the header and point records can be taken from the same fixture.
    const auto head = expected.substr(0, expected.find("03NM"));
    // Only the 10NM line differs between the two files; the text on both sides of it is reused.
    EXPECT_EQ(*fixed, head.substr(0, head.find("10NM")) + "10NM" + std::string(16, ' ') + "\r\n" +
                          head.substr(head.find("13NMSurveyor")));
    EXPECT_FALSE(FormatJobSdr(job_, K7JobPart::None, "x.asc", now));

    LandXmlJob gaps;
    // No role is set, so the 08KI record expected below also relies on a new point being a control
    // point.
    gaps.points.resize(1);
    gaps.points[0].data.name = "NAME";
    gaps.points[0].data.northing = kNoValue;
    gaps.points[0].data.easting = 1;
    gaps.points[0].data.elevation = kNoValue;
    gaps.instrument.id = "K7-1";
    const auto sdr = FormatJobSdr(gaps, K7JobPart::FixedPoints, "a.asc", now);
    ASSERT_TRUE(sdr);
    EXPECT_NE(sdr->find("13NMHalvo            #           \r\n"), std::string::npos);
    // The missing northing and height each leave ten blanks, so the easting keeps its place in the
    // record; the empty code fills its 16 columns.
    EXPECT_NE(sdr->find("08KINAME" + std::string(10, ' ') + "     1.000" + std::string(10, ' ') +
                        std::string(16, ' ') + "\r\n"),
              std::string::npos);
}

// A value wider than its fixed columns would run into the next field: the file is refused,
// naming the point and the field, and nothing is written.
TEST_F(JobConversionTest, SdrRecordsThatDoNotFitAreRefused) {
    const std::tm now{};
    struct Case {
        const char* what;
        std::function<void(LandXmlJob&)> change;
        K7JobPart part;
        const char* point;
        const char* field;
    };
    // Each change makes one value of the sample job too wide. -100000.0 prints as "-100000.000",
    // 11 characters, because the sign takes a column as well.
    const Case cases[] = {
        {"northing of a million metres",
         [](LandXmlJob& j) { j.points[0].data.northing = 1000000.0; }, K7JobPart::FixedPoints, "1",
         "northing"},
        {"easting below -99999.999", [](LandXmlJob& j) { j.points[0].data.easting = -100000.0; },
         K7JobPart::FixedPoints, "1", "easting"},
        {"point name of five characters", [](LandXmlJob& j) { j.points[0].data.name = "12345"; },
         K7JobPart::FixedPoints, "12345", "name"},
        {"code of 17 characters",
         [](LandXmlJob& j) { j.points[0].data.code = "SEVENTEEN_CHARS_X"; }, K7JobPart::FixedPoints,
         "1", "code"},
        {"station name", [](LandXmlJob& j) { j.setups[0].stationName = "STN01"; },
         K7JobPart::Measurements, "STN01", "name"},
        {"instrument height", [](LandXmlJob& j) { j.setups[0].instrumentHeight = 12345678.0; },
         K7JobPart::Measurements, "S1", "instrument height"},
        {"target name", [](LandXmlJob& j) { j.setups[0].observations[1].target.name = "TARGET@X"; },
         K7JobPart::Measurements, "TARGET", "name"},
        {"slope distance",
         [](LandXmlJob& j) { j.setups[0].observations[0].slopeDistance = 1000000.0; },
         K7JobPart::Measurements, "1", "slope distance"},
        {"target height",
         [](LandXmlJob& j) { j.setups[0].observations[2].targetHeight = -99999999.0; },
         K7JobPart::Measurements, "3", "target height"},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so a change from one case cannot cause the misfit of the next.
        LandXmlJob job = job_;
        c.change(job);
        SdrMisfit misfit;
        EXPECT_FALSE(FormatJobSdr(job, c.part, "job.asc", now, &misfit)) << c.what;
        EXPECT_EQ(misfit.point, c.point) << c.what;
        EXPECT_EQ(misfit.field, c.field) << c.what;
        // Clears the path first, so the check below does not depend on an earlier case. The write
        // call passes no misfit, which covers the null pointer too.
        fs::remove(Path("job.asc"));
        EXPECT_FALSE(WriteJobSdrFile(job, c.part, Path("job.asc"), now)) << c.what;
        EXPECT_FALSE(fs::exists(Path("job.asc"))) << c.what;
    }
    // The widest values that fit still go.
    LandXmlJob job = job_;
    // Both numbers print in exactly ten characters, the sign included, and "1234" fills its four
    // columns.
    job.points[0].data.northing = 999999.999;
    job.points[0].data.easting = -99999.999;
    job.points[0].data.name = "1234";
    const auto sdr = FormatJobSdr(job, K7JobPart::FixedPoints, "job.asc", now);
    ASSERT_TRUE(sdr);
    // Full columns leave no blank between the fields, so a reader can split them by position only.
    EXPECT_NE(sdr->find("08KI1234999999.999-99999.999    12.000CP"), std::string::npos);
}

TEST_F(JobConversionTest, DxfDrawingOpensInEzdxf) {
    ASSERT_TRUE(WriteJobDxfDrawing(job_, Path("job.dxf")));
    // Easting is x and northing is y. The points come first, followed by four texts for each point
    // in the same order.
    EXPECT_EQ(dx_test::EzdxfEntities(Path("job.dxf")),
              "POINT POINT 1000.500 5000.123 12.000\n"
              "POINT POINT 1100.000 5100.000 10.000\n"
              "POINT POINT 1010.250 5010.500 11.500\n"
              "TEXT PT_ID 1000.500 5000.123 12.000 [1]\n"
              "TEXT CODE 1000.500 5000.123 12.000 [CP]\n"
              "TEXT CO_ORDS 1000.500 5000.123 12.000 [1000.500 5000.123]\n"
              "TEXT HEIGHT 1000.500 5000.123 12.000 [12.000]\n"
              "TEXT PT_ID 1100.000 5100.000 10.000 [S1]\n"
              "TEXT CODE 1100.000 5100.000 10.000 [ST]\n"
              "TEXT CO_ORDS 1100.000 5100.000 10.000 [1100.000 5100.000]\n"
              "TEXT HEIGHT 1100.000 5100.000 10.000 [10.000]\n"
              "TEXT PT_ID 1010.250 5010.500 11.500 [2]\n"
              "TEXT CODE 1010.250 5010.500 11.500 [TREE]\n"
              "TEXT CO_ORDS 1010.250 5010.500 11.500 [1010.250 5010.500]\n"
              "TEXT HEIGHT 1010.250 5010.500 11.500 [11.500]\n");
}

// Measurements whose targets are no point of the job: the reader has no coordinates to give
// them, so the drawing and the point lists leave them out and name them.
TEST_F(JobConversionTest, TargetsThatAreNoPointOfTheJobAreLeftOutAndNamed) {
    LandXmlJob job;
    job.points.resize(1);
    job.points[0].data.name = job.points[0].oID = "S1";
    job.points[0].data.northing = 5100;
    job.points[0].data.easting = 1100;
    job.points[0].data.elevation = 10;
    job.setups.resize(1);
    // "1@x" is reported as "1": the name is cut at the mark before it goes into the list.
    for (const char* name : {"1@x", "2"}) {
        LandXmlObservation o;
        o.target.name = name;
        job.setups[0].observations.push_back(o);
    }
    std::vector<std::string> left_out;
    ASSERT_TRUE(platform::WriteFileAtomically(Path("targets.dxf"), FormatJobDxf(job, &left_out)));
    EXPECT_EQ(left_out, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(dx_test::EzdxfEntities(Path("targets.dxf")),
              "POINT POINT 1100.000 5100.000 10.000\n"
              "TEXT PT_ID 1100.000 5100.000 10.000 [S1]\n"
              "TEXT CODE 1100.000 5100.000 10.000 []\n"
              "TEXT CO_ORDS 1100.000 5100.000 10.000 [1100.000 5100.000]\n"
              "TEXT HEIGHT 1100.000 5100.000 10.000 [10.000]\n");
    // Emptied so that the next check sees the names from the point list alone.
    left_out.clear();
    // The point list puts northing before easting, the reverse of x and y in the drawing.
    EXPECT_EQ(FormatJobPointList(job, K7JobPart::Measurements, K7TargetFormat::Tpc, &left_out),
              "S1,5100.000,1100.000,10.000\r\n");
    EXPECT_EQ(left_out, (std::vector<std::string>{"1", "2"}));
}

TEST_F(JobConversionTest, DxfLeavesOutMissingCoordinates) {
    LandXmlJob job;
    job.points.resize(3);
    // The mark cuts a point name, so "17@2" is drawn as "17", but a code is kept whole as "C@D".
    job.points[0].data.name = "17@2";
    job.points[0].data.code = "C@D";
    job.points[0].data.northing = 5000.25;
    job.points[0].data.easting = 1000.5;
    // A point without a height is still drawn, at z = 0, and gets no HEIGHT text.
    job.points[0].data.elevation = kNoValue;
    job.points[1].data.name = "heightonly";
    // Without northing and easting there is no place to draw the point, so it is left out and
    // named.
    job.points[1].data.northing = kNoValue;
    job.points[1].data.easting = kNoValue;
    job.points[1].data.elevation = 4;
    // A measured point from the point list is not drawn, and it is not reported as left out
    // either.
    job.points[2].role = kRoleMeasured;
    std::vector<std::string> left_out;
    FormatJobDxf(job, &left_out);
    EXPECT_EQ(left_out, (std::vector<std::string>{"heightonly"}));
    ASSERT_TRUE(WriteJobDxfDrawing(job, Path("gaps.dxf")));
    EXPECT_EQ(dx_test::EzdxfEntities(Path("gaps.dxf")),
              "POINT POINT 1000.500 5000.250 0.000\n"
              "TEXT PT_ID 1000.500 5000.250 0.000 [17]\n"
              "TEXT CODE 1000.500 5000.250 0.000 [C@D]\n"
              "TEXT CO_ORDS 1000.500 5000.250 0.000 [1000.500 5000.250]\n");

    // A job without points still makes a drawing that opens, with no entities in it.
    ASSERT_TRUE(WriteJobDxfDrawing(LandXmlJob{}, Path("empty.dxf")));
    EXPECT_EQ(dx_test::EzdxfEntities(Path("empty.dxf")), "");
}

}  // namespace
}  // namespace formats
