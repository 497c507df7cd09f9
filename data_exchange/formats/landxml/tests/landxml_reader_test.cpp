/*
 * Checks the LandXML reader against small documents written to a temporary directory and against
 * one complete fixture job. Most cases hand a body to Read, which wraps it in a root element, runs
 * the whole ReadLandXmlJob and returns the job, so the section readers are tested through the real
 * order of calls. ParseCoordinateText and FreeJobLists are called directly. Many expectations fix
 * what happens to odd input: which duplicate wins, which spelling is refused and which default
 * remains.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data_exchange/formats/landxml/landxml_reader.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace formats {
namespace {

std::string FixturePath(const std::string& name) {
    return platform::testing::FixturePath("data_exchange/formats/landxml", name);
}

class LandXmlReaderTest : public ::testing::Test {
protected:
    // Reads a LandXML document made of `body` inside the root element.
    LandXmlJob Read(const std::string& body, int* result = nullptr) {
        // Each call overwrites the same file, so a test can call Read repeatedly.
        const auto path = (dir_ / "job.xml").string();
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before it is read.
        std::ofstream(path, std::ios::binary)
            << "<?xml version='1.0'?>\n<LandXML xmlns='http://www.landxml.org/schema/LandXML-1.1'>"
            << body << "</LandXML>";
        LandXmlJob job;
        const int r = ReadLandXmlJob(job, path);
        if (result) *result = r;
        return job;
    }

    const platform::testing::ScopedTempDir tmp_{"landxml"};
    // Initialised from tmp_, which must therefore stay declared above it.
    const std::filesystem::path dir_ = tmp_.path();
};

// Expects a job as it is after the reset, with nothing read into it.
void ExpectEmpty(const LandXmlJob& job) {
    // The unit codes run from 0 upwards, so a sum of 0 means that each of the three is 0.
    EXPECT_EQ(job.units.linearUnit + job.units.angularUnit + job.units.pressureUnit, 0);
    EXPECT_EQ(job.units.unitSystem, "");
    EXPECT_TRUE(job.points.empty());
    EXPECT_EQ(job.pointCount, 0);
    EXPECT_EQ(job.instrument.model, "");
    EXPECT_TRUE(job.setups.empty());
}

TEST_F(LandXmlReaderTest, MissingBrokenAndTruncatedFiles) {
    LandXmlJob job;
    // A stale count, to show that the job is reset even when the file does not exist.
    job.pointCount = 5;
    EXPECT_EQ(ReadLandXmlJob(job, (dir_ / "none.xml").string()), 0);
    ExpectEmpty(job);
    // A directory is refused like a missing file.
    EXPECT_EQ(ReadLandXmlJob(job, dir_.string()), 0);

    std::ifstream in(FixturePath("job.xml"), std::ios::binary);
    const std::string full((std::istreambuf_iterator<char>(in)), {});
    // An empty file, plain text, a job cut in half, and a byte order mark before a root that is
    // not closed. None is well-formed XML, so the result is 1 because the file exists, but nothing
    // is taken over, not even the complete point in the last one.
    for (const std::string& bytes :
         {std::string(), std::string("plain text, not xml"), full.substr(0, full.size() / 2),
          std::string("\xEF\xBB\xBF<LandXML><CgPoints><CgPoint>1 2 3</CgPoint></CgPoints>")}) {
        const auto path = (dir_ / "bad.xml").string();
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(ReadLandXmlJob(job, path), 1);
        ExpectEmpty(job);
    }
}

TEST(ParseCoordinateText, FieldsAndMissingValues) {
    struct Case {
        const char* text;
        bool ok;
        double n, e, h;
    };
    const double X = kNoValue;
    const Case cases[] = {
        {"1.5 2.5 3.5", true, 1.5, 2.5, 3.5},
        {"1.5 2.5", true, 1.5, 2.5, X},
        {"7.25", true, X, X, 7.25},
        {"", true, X, X, 0.0},
        // Any run of white space separates, as XML allows.
        {"1  2 3", true, 1, 2, 3},
        {" 1 2 3 ", true, 1, 2, 3},
        {"1\t2\t3", true, 1, 2, 3},
        {"\n  1\n  2\n", true, 1, 2, X},
        {"I 2 3", true, X, 2, 3},
        {"1,5 abc 2e3", true, 1, 0, 2000},
        {"1 2 3 4", false, 9, 9, 9},
    };
    for (const auto& c : cases) {
        // The nines show whether the output was written: the case with four fields must leave them
        // in place.
        double v[3] = {9, 9, 9};
        EXPECT_EQ(ParseCoordinateText(v, c.text), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v[0], c.n) << c.text;
        EXPECT_DOUBLE_EQ(v[1], c.e) << c.text;
        EXPECT_DOUBLE_EQ(v[2], c.h) << c.text;
    }
}

TEST_F(LandXmlReaderTest, UnitsBlock) {
    // A Units element without children ends the reading before any name is stored.
    ExpectEmpty(Read("<Units/>"));
    auto job = Read("<Units><Imperial linearUnit='foot'/></Units>");
    EXPECT_EQ(job.units.linearUnit, 1);
    EXPECT_EQ(job.units.angularUnit, 0);
    EXPECT_EQ(job.units.unitSystem, "Imperial");

    job = Read(
        "<Units><A angularUnit='grads' areaUnit='squareFoot' volumeUnit='cubicFeet'"
        " temperatureUnit='fahrenheit' pressureUnit='inchHG'/><B linearUnit='foot'/></Units>");
    // Settings add up over the children: grads from A survives because B does not mention the
    // angular unit.
    EXPECT_EQ(job.units.angularUnit, 2);
    EXPECT_EQ(job.units.linearUnit, 1);
    // Four units at code 1 each add up to 4.
    EXPECT_EQ(job.units.areaUnit + job.units.volumeUnit + job.units.temperatureUnit +
                  job.units.pressureUnit,
              4);
    // The name is taken from every child that is visited, so the last one remains.
    EXPECT_EQ(job.units.unitSystem, "B");

    // "Grads" matches no known text, but the attribute is present, so the walk goes on to B, which
    // sets code 1.
    job = Read("<Units><A angularUnit='Grads'/><B angularUnit='decimal dd.mm.ss'/></Units>");
    EXPECT_EQ(job.units.angularUnit, 1);
    job = Read("<Units><A angularUnit='radians'/></Units>");
    // An unknown unit leaves the default of 0.
    EXPECT_EQ(job.units.angularUnit, 0);
    // A child with none of the six attributes ends the reading.
    job = Read("<Units><A other='1'/><B linearUnit='foot'/></Units>");
    // B is not reached, so its foot is not seen.
    EXPECT_EQ(job.units.linearUnit, 0);
    EXPECT_EQ(job.units.unitSystem, "A");
}

// The empty C element matters: without a child, InstrumentDetails would not be read at all. It
// also yields the one correction set that the test counts.
constexpr const char* kSetup =
    "<Equipment><InstrumentDetails model='M'><C/></InstrumentDetails></Equipment>"
    "<InstrumentSetup id='S'/>";

TEST_F(LandXmlReaderTest, SurveyChoice) {
    struct Case {
        std::string body;
        // Whether the Survey in the body is expected to be used.
        bool read;
    };
    const std::string setup = kSetup;
    const Case cases[] = {
        {"<Survey><SurveyHeader/>" + setup + "</Survey>", true},
        {"<Survey>" + setup + "</Survey>", true},
        {"<Survey><SurveyHeader name='x'/>" + setup + "</Survey>", false},
        {"<Survey/>", false},
        {"", false},
        // Not named "Survey", so it stands in only while no element of that exact name is
        // there, and then whatever its header says.
        {"<p:Survey xmlns:p='urn:p'><SurveyHeader name='x'/>" + setup + "</p:Survey>", true},
        {"<p:Survey xmlns:p='urn:p'>" + setup + "</p:Survey><Survey/>", false},
    };
    for (const auto& c : cases) {
        const auto job = Read(c.body);
        // Setups and instrument are read by separate functions that each choose the Survey, so
        // both must agree on it.
        EXPECT_EQ(job.setupCount, c.read ? 1 : 0) << c.body;
        EXPECT_EQ(job.instrument.model, c.read ? "M" : "") << c.body;
        EXPECT_EQ(job.instrument.correctionCount, c.read ? 1 : 0) << c.body;
    }
    // The last qualifying Survey wins.
    const auto job = Read(
        "<Survey><SurveyHeader/><InstrumentSetup id='first'/></Survey>"
        "<Survey><SurveyHeader name=''/><InstrumentSetup id='second'/></Survey>"
        "<Survey><SurveyHeader name='named'/><InstrumentSetup id='third'/></Survey>");
    ASSERT_EQ(job.setups.size(), 1u);
    // The first one is replaced by the second, and the third is passed over because its header has
    // a name.
    EXPECT_EQ(job.setups[0].id, "second");
}

TEST_F(LandXmlReaderTest, InstrumentAndCorrectionSets) {
    auto job = Read(
        "<Survey><Equipment><InstrumentDetails id='X' serialNumber='12ab'/>"
        "</Equipment><InstrumentSetup/></Survey>");
    // InstrumentDetails has no child element here, so its id and serial number are ignored.
    EXPECT_EQ(job.instrument.id, "");
    EXPECT_EQ(job.instrument.serialNumber, 0);

    job = Read(
        "<Survey><Equipment><InstrumentDetails id='K7-1' manufacturer='T' model='VK70'"
        " serialNumber='12ab' horizCollimation='0.5' vertCollimation='-0.25'>"
        "<A/><B><Feature><Property label='oID' value='4'/><Property label='pressure' "
        "value='1013.2'/>"
        "<Property label='pressure' value='990'/><Property label='individualPPM' value='3'/>"
        "<Other label='atmosphericPPM' value='-7'/><Property label='nothing' value='1'/>"
        "</Feature></B><C/></InstrumentDetails></Equipment></Survey>");
    const auto& in = job.instrument;
    EXPECT_EQ(in.id, "K7-1");
    EXPECT_EQ(in.manufacturer, "T");
    EXPECT_EQ(in.model, "VK70");
    // The leading digits of "12ab" are used.
    EXPECT_EQ(in.serialNumber, 12);
    EXPECT_DOUBLE_EQ(in.horizCollimation, 0.5);
    EXPECT_DOUBLE_EQ(in.vertCollimation, -0.25);
    ASSERT_EQ(in.correctionCount, 3);
    ASSERT_EQ(in.corrections.size(), 3u);
    // A has no Feature, but still gives a set with zeros, so the sets stay in step with the child
    // elements.
    EXPECT_EQ(in.corrections[0].oID, 0);
    EXPECT_EQ(in.corrections[1].oID, 4);
    // The later of the two pressure properties counts.
    EXPECT_DOUBLE_EQ(in.corrections[1].pressure, 990);
    EXPECT_DOUBLE_EQ(in.corrections[1].individualPPM, 3);
    // Comes from an element named Other: correction values are matched by label alone.
    EXPECT_DOUBLE_EQ(in.corrections[1].atmosphericPPM, -7);
    EXPECT_DOUBLE_EQ(in.corrections[2].pressure, 0);
}

TEST_F(LandXmlReaderTest, PointsRolesAndFeatureAttributes) {
    // The first Feature stands before any point, so "lost" must not turn up in A. The second
    // follows A and mixes two usable labels with ones that end in 0, 9 or x, a lower-case
    // spelling, and an element that is not a Property.
    const auto job = Read(
        "<CgPoints><Feature><Property label='Attribute1' value='lost'/></Feature>"
        "<CgPoint name='A' oID='1' code='C' desc='D' role='control point'>1 2 3</CgPoint>"
        "<Feature><Property label='Attribute3' value='three'/>"
        "<Property label='MyAttribute8' value='eight@x'/>"
        "<Property label='Attribute0' value='zero'/><Property label='Attribute9' value='nine'/>"
        "<Property label='Attributex' value='x'/><Property label='attribute2' value='case'/>"
        "<Other label='Attribute4' value='other'/></Feature>"
        "<CgPoint name='B' role='measured'/></CgPoints>"
        "<Other/><CgPoints/>"
        "<CgPoints><CgPoint name='C' role='Measured'>5</CgPoint><CgPoint name='D'/>"
        "<CgPoint name='E' role='x'>1 2 3 4</CgPoint></CgPoints>");
    ASSERT_EQ(job.pointCount, 5);
    ASSERT_EQ(job.points.size(), 5u);
    const auto& a = job.points[0];
    EXPECT_EQ(a.role, kRoleControlPoint);
    EXPECT_EQ(a.data.name, "A");
    EXPECT_EQ(a.oID, "1");
    EXPECT_EQ(a.data.code, "C");
    EXPECT_EQ(a.data.desc, "D");
    // The identifier of a point is kept in oID beside the data, not in data.id.
    EXPECT_EQ(a.data.id, "");
    EXPECT_DOUBLE_EQ(a.data.elevation, 3);
    // Attribute3 lands at index 2 and MyAttribute8 at index 7. The "@" stays, since attributes are
    // not cut at the mark.
    const std::array<std::string, 8> attrs = {"", "", "three", "", "", "", "", "eight@x"};
    EXPECT_EQ(a.data.attributes, attrs);
    EXPECT_EQ(job.points[1].role, kRoleMeasured);
    // B has no text, which marks its northing as not given.
    EXPECT_DOUBLE_EQ(job.points[1].data.northing, kNoValue);
    // "Measured" with a capital letter is not the known role.
    EXPECT_EQ(job.points[2].role, kRoleOther);
    // A single field is the elevation.
    EXPECT_DOUBLE_EQ(job.points[2].data.elevation, 5);
    // D has no role attribute, which also gives kRoleOther.
    EXPECT_EQ(job.points[3].role, kRoleOther);
    // Four fields are refused, so the coordinate keeps its initial 0.0 and does not become
    // kNoValue.
    EXPECT_DOUBLE_EQ(job.points[4].data.northing, 0.0);
    EXPECT_EQ(job.points[4].data.name, "E");
}

TEST_F(LandXmlReaderTest, FixtureJobSetupsAndObservations) {
    LandXmlJob job;
    ASSERT_EQ(ReadLandXmlJob(job, FixturePath("job.xml")), 1);
    EXPECT_EQ(job.units.angularUnit, 2);
    EXPECT_EQ(job.units.unitSystem, "Metric");
    ASSERT_EQ(job.pointCount, 4);
    EXPECT_DOUBLE_EQ(job.points[2].data.easting, 1010.25);  // tab separated
    EXPECT_EQ(job.instrument.serialNumber, 123456);
    ASSERT_EQ(job.instrument.corrections.size(), 1u);
    EXPECT_DOUBLE_EQ(job.instrument.corrections[0].atmosphericPPM, -12.4);

    ASSERT_EQ(job.setupCount, 1);
    const auto& s = job.setups[0];
    EXPECT_EQ(s.id, "SET1");
    EXPECT_EQ(s.instrumentDetailsID, "K7-1234567");
    EXPECT_EQ(s.stationName, "S1");
    EXPECT_DOUBLE_EQ(s.instrumentHeight, 1.55);
    EXPECT_DOUBLE_EQ(s.orientationAzimuth, 10);
    // Taken from pntRef, while the name below comes from the name attribute.
    EXPECT_EQ(s.instrumentPoint.id, "S1");
    EXPECT_EQ(s.instrumentPoint.name, "S1");
    EXPECT_DOUBLE_EQ(s.instrumentPoint.northing, 5100);
    ASSERT_EQ(s.observationCount, 3);
    const auto& bs = s.observations[0];
    EXPECT_EQ(bs.purpose, kPurposeBacksight);
    EXPECT_TRUE(bs.directFace);
    EXPECT_DOUBLE_EQ(bs.slopeDistance, 141.43);
    EXPECT_EQ(bs.target.name, "1");
    // The target's id, code, attributes and coordinates come from the job point named "1"; the
    // observation itself gives just the name.
    EXPECT_EQ(bs.target.id, "1");
    EXPECT_EQ(bs.target.code, "CP");
    EXPECT_EQ(bs.target.attributes[2], "x@y");
    EXPECT_DOUBLE_EQ(bs.target.northing, 5000.1234);
    EXPECT_EQ(bs.edm.correctionRef, 1);
    EXPECT_EQ(bs.edm.edmType, kEdmReflectorLess);
    EXPECT_EQ(bs.edm.reflectorName, "Prism");
    EXPECT_DOUBLE_EQ(bs.edm.reflectorConstant, -0.0344);
    EXPECT_EQ(s.observations[1].purpose, kPurposeNormal);
    EXPECT_FALSE(s.observations[1].directFace);
    EXPECT_EQ(s.observations[2].purpose, kPurposeResection);
    // The setupID is stored as written in the observation, even though the enclosing setup is
    // SET1.
    EXPECT_EQ(s.observations[2].setupID, "OLD");
}

TEST_F(LandXmlReaderTest, ObservationEdgeCases) {
    // Two points share the name T, and the three observations have a known target, no child at all
    // and an unknown target.
    const auto job = Read(
        "<CgPoints><CgPoint name='T' oID='first' code='C1'>1 2 3</CgPoint>"
        "<CgPoint name='T' oID='second'>4 5 6</CgPoint></CgPoints>"
        "<Survey><SurveyHeader/><InstrumentSetup id='A' stationName='12@A'>"
        "<RawObservation directFace='true' purpose='Resection'><TargetPoint name='T'/>"
        "<Feature><Property label='EDMType' value='laser'/>"
        "<Property label='KRVCorrectionRef' value='2'/><Property label='KRVCorrectionRef' "
        "value='3'/>"
        "</Feature></RawObservation>"
        "<RawObservation horizAngle='12.5'/>"
        "<RawObservation><TargetPoint name='nobody'/></RawObservation>"
        "<Note/></InstrumentSetup><InstrumentSetup/></Survey>");
    ASSERT_EQ(job.setupCount, 2);
    const auto& a = job.setups[0];
    EXPECT_EQ(a.stationName, "12");
    ASSERT_EQ(a.observationCount, 3);
    const auto& first = a.observations[0];
    // The text "true" is read as false here.
    EXPECT_FALSE(first.directFace);
    // "Resection" with a capital letter counts as normal.
    EXPECT_EQ(first.purpose, kPurposeNormal);
    // Of the two points named T, the first in the file is used.
    EXPECT_EQ(first.target.id, "first");
    EXPECT_EQ(first.target.code, "C1");
    // "laser" is not a known type, so the default stays.
    EXPECT_EQ(first.edm.edmType, kEdmReflector);
    // The second KRVCorrectionRef replaces the first.
    EXPECT_EQ(first.edm.correctionRef, 3);
    EXPECT_EQ(a.observations[1].target.name, "");
    EXPECT_DOUBLE_EQ(a.observations[1].horizAngle, 12.5);
    EXPECT_EQ(a.observations[2].target.name, "nobody");
    // An unknown name is kept, but nothing is copied: the id stays empty and the coordinates stay
    // 0.0, not kNoValue.
    EXPECT_EQ(a.observations[2].target.id, "");
    EXPECT_DOUBLE_EQ(a.observations[2].target.northing, 0.0);

    const auto& empty = job.setups[1];
    EXPECT_EQ(empty.instrumentPoint.name, "");
    // The setup has no InstrumentPoint and is read as if the point had an empty text: two missing
    // values and an elevation of 0.0.
    EXPECT_DOUBLE_EQ(empty.instrumentPoint.northing, kNoValue);
    EXPECT_DOUBLE_EQ(empty.instrumentPoint.easting, kNoValue);
    EXPECT_DOUBLE_EQ(empty.instrumentPoint.elevation, 0.0);
    EXPECT_EQ(empty.observationCount, 0);
}

TEST_F(LandXmlReaderTest, LongTextsAreCutToTheirFields) {
    // One mebibyte, far beyond the 127 bytes that are kept.
    const std::string huge(1 << 20, 'n');
    const auto job = Read("<CgPoints><CgPoint name='" + huge + "' code='" + huge + "@x'>" +
                          std::string(100000, ' ') + "1 2 3</CgPoint></CgPoints>");
    ASSERT_EQ(job.points.size(), 1u);
    EXPECT_EQ(job.points[0].data.name, std::string(kMaxJobText, 'n'));
    EXPECT_EQ(job.points[0].data.code.size(), kMaxJobText);
    // The coordinates follow 100000 blanks and are still found, because the length limit applies
    // to stored texts and not to the coordinate text.
    EXPECT_DOUBLE_EQ(job.points[0].data.elevation, 3);
}

TEST(FreeJobLists, ReportsCountMismatch) {
    LandXmlJob job;
    job.setups.resize(2);
    job.setupCount = 2;
    job.points.resize(1);
    job.pointCount = 1;
    EXPECT_EQ(FreeJobLists(job), 1);
    EXPECT_TRUE(job.points.empty());
    // pointCount is still 1 from above, since FreeJobLists empties the lists but leaves the
    // counts. On this call the points therefore differ as well as the setups.
    job.setups.resize(2);
    job.setupCount = 3;
    EXPECT_EQ(FreeJobLists(job), 0);
    // The lists are emptied even when the counts do not match.
    EXPECT_TRUE(job.setups.empty());
}

}  // namespace
}  // namespace formats
