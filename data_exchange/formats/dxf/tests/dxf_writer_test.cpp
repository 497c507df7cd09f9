/*
 * Checks the DXF writer in two ways: its bytes against a stored drawing, and the entities that
 * ezdxf reads from the same file. The second check would catch a file that matches the stored one
 * but cannot be read as DXF. Further cases cover a drawing without entities, an awkward file name
 * and a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "data_exchange/formats/dxf/dxf_writer.h"
#include "data_exchange/formats/dxf/tests/ezdxf_entities.h"
#include "platform/files.h"
#include "platform/testing/fixture.h"
#include "platform/testing/temp_dir.h"

namespace formats {
namespace {

std::string SourcePath(const std::string& rel) {
    return platform::testing::SourcePath("data_exchange/formats/dxf/tests/" + rel);
}

class DxfWriterTest : public ::testing::Test {
protected:
    // Declared before dir_, which is initialised from it.
    const platform::testing::ScopedTempDir tmp_{"dxf"};
    const std::filesystem::path dir_ = tmp_.path();
};

TEST_F(DxfWriterTest, WritesTheExpectedFileAndEzdxfReadsIt) {
    // One empty layer, which falls back to POINT, and one that must be kept.
    const std::vector<DxfPoint> points = {DxfPoint("", 12.5, -0.25, 0.0),
                                          DxfPoint("MINE", 1, 2, 3)};
    // The line break must come out as two blanks, and the empty text layer must become POINTNAME,
    // not the layer of the point.
    const std::vector<DxfText> texts = {{DxfPoint("ignored", 12.5, -0.25, 0.0), "A\r\nB", ""}};
    DxfPolyline line;
    line.closed = true;
    line.vertices = {DxfPoint("", 0, 0, 0), DxfPoint("", 10, 5, 1)};
    DxfPolyline single;
    // A single vertex is no line, so the entity list below has just one POLYLINE.
    single.vertices = {DxfPoint("", 7, 7, 7)};
    const auto path = (dir_ / "out.dxf").string();
    ASSERT_EQ(WriteDxfFile(path, points, texts, {line, single}), 1);

    const auto expected = platform::ReadFile(SourcePath("fixtures/drawing.dxf"));
    ASSERT_TRUE(expected);
    // The stored drawing is brought to CR LF before the comparison. An unreadable output counts as
    // empty and fails here.
    EXPECT_EQ(platform::ReadFile(path).value_or(""), platform::ToCrLf(*expected));

    EXPECT_EQ(dx_test::EzdxfEntities(path),
              "POINT POINT 12.500 -0.250 0.000\n"
              "POINT MINE 1.000 2.000 3.000\n"
              "TEXT POINTNAME 12.500 -0.250 0.000 [A  B]\n"
              "POLYLINE LINE closed=1 0.000,0.000,0.000 10.000,5.000,1.000\n");
}

TEST_F(DxfWriterTest, EmptyDrawingAndUnwritablePath) {
    const auto path = (dir_ / "empty.dxf").string();
    ASSERT_EQ(WriteDxfFile(path, {}, {}, {}), 1);
    const auto bytes = platform::ReadFile(path).value_or("");
    // ENTITIES is followed at once by ENDSEC: the section is written even when it is empty.
    EXPECT_NE(bytes.find("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"),
              std::string::npos);
    EXPECT_EQ(dx_test::EzdxfEntities(path), "");

    // A name the checker must get as it is, not as words of a command line.
    const auto odd = (dir_ / "it's a \"drawing\"; $(echo) `x`.dxf").string();
    ASSERT_EQ(WriteDxfFile(odd, {DxfPoint("P", 1, 2, 3)}, {}, {}), 1);
    EXPECT_EQ(dx_test::EzdxfEntities(odd), "POINT P 1.000 2.000 3.000\n");

    // The parent folders do not exist, and the writer must report that with 0.
    const auto blocked = (dir_ / "no" / "such" / "folder.dxf").string();
    EXPECT_EQ(WriteDxfFile(blocked, {DxfPoint("P", 1, 2, 3)}, {}, {}), 0);
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

}  // namespace
}  // namespace formats
