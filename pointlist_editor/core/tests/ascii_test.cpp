/*
 * Checks the import of text lines through a column template and the export of point rows as
 * tab-separated text. Import tests hand lines straight to ParseTemplateLines, or write a file and
 * let ReadTemplateAsciiFile get its template through the host, either a stored one by name or the
 * wizard's. Both leave their result in the rows of a CDataManager, which the tests then compare.
 * Export tests go the other way: they set the rows by hand and compare the finished text. TestHost
 * plays the user, holding the answers to give and recording the message boxes shown.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "pointlist_editor/core/ascii_export.h"
#include "pointlist_editor/core/ascii_reader.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using testing::Row;
using testing::TestHost;

// Fields are taken in the order of `types`, since column i gets position i. The width 0 keeps the
// template from counting as fixed width even when a test clears the separators.
UserAsciiFile CommaTemplate(std::vector<int32_t> types = {kColPointId, kColNorth, kColEast,
                                                          kColHeight}) {
    UserAsciiFile t;
    t.name = "Comma";
    t.unit = kUnitMetre;
    t.separators = ",";
    t.max_line = 1000;
    for (size_t i = 0; i < types.size(); ++i) t.columns.push_back({types[i], int32_t(i), 0});
    return t;
}

TEST(AsciiReader, FieldsOfALine) {
    // The unassigned second column uses up a field without storing it. In "P1,,1000,2000,50" it
    // takes the empty field when empty fields are kept, so north is 1000; with runs merged it
    // takes 1000 and north becomes 2000.
    const std::vector<int32_t> kGap = {kColPointId, kColUnassigned, kColNorth, kColEast,
                                       kColHeight};
    struct Case {
        std::string line;
        // An empty list stands for the four default columns of CommaTemplate.
        std::vector<int32_t> types;
        std::string id, code;
        double north, east, height;
        // kKindNorth does not prove that a north was read: "inf" is refused as a number, so that
        // row has north 0 and east 2 and still gets this kind.
        int kind;
        bool keep_empty_fields = false;
    } cases[] = {
        {"P1,100.5,200.25,3", {}, "P1", "", 100.5, 200.25, 3, kKindAll},
        {"P1,,200.25,3", {}, "P1", "", 200.25, 3, 0, kKindEastNorth},  // the empty field vanishes
        {",P1,1,2", {}, "", "", 0, 1, 2, kKindAll},
        {"P1,1,2,3,4,5", {}, "P1", "", 1, 2, 3, kKindAll},  // extra fields ignored
        {"P1,1,2,", {}, "P1", "", 1, 2, 0, kKindEastNorth},
        {"P1,1,2,3\r", {}, "P1", "", 1, 2, 3, kKindAll},  // CR of a CR LF file
        {"P1,1,2", {kColPointId, kColNorth, kColEast}, "P1", "", 1, 2, 0, kKindEastNorth},
        {"P1,7", {kColPointId, kColHeight}, "P1", "", 0, 0, 7, kKindHeight},
        {"P1,7", {kColPointId, kColNorth}, "P1", "", 7, 0, 0, kKindNorth},
        {"P1,1,2,TREES-AND-BUSHES",
         {kColPointId, kColNorth, kColEast, kColCode},
         "P1",
         "TREES-AN",
         1,
         2,
         0,
         kKindEastNorth},
        {"P1,1,2,TREE\r",
         {kColPointId, kColNorth, kColEast, kColCode},
         "P1",
         "TREE",
         1,
         2,
         0,
         kKindEastNorth},
        {"ABCDEFGHIJKLMNOPQRS,1,2",
         {kColPointId, kColNorth, kColEast},
         "ABCDEFGHIJKLMNOP",
         "",
         1,
         2,
         0,
         kKindEastNorth},
        {"P1,inf,2", {kColPointId, kColNorth, kColEast}, "P1", "", 0, 2, 0, kKindNorth},
        // Numbers as the standard conversion reads them: no number after "+-", hex, a tail.
        {"P1,+-5,0x10,1e2x", {}, "P1", "", 0, 16, 100, kKindAll},
        {"P1, +2.5,-.5,-1E-1", {}, "P1", "", 2.5, -0.5, -0.1, kKindAll},
        // Empty fields kept: each separator ends one field, an empty one has no value.
        {"P1,,1000,2000,50", kGap, "P1", "", 1000, 2000, 50, kKindAll, true},
        {"P1,,1000,2000,50", kGap, "P1", "", 2000, 50, 0, kKindEastNorth},  // runs as one
        {"P1,1000,,50", {}, "P1", "", 1000, 0, 50, kKindNorth, true},
        {",P1,1,2", {}, "", "", 0, 1, 2, kKindAll, true},
        {"P1,1,2,", {}, "P1", "", 1, 2, 0, kKindEastNorth, true},  // no field after the last
    };
    for (const auto& c : cases) {
        // ParseTemplateLines adds to the rows already present, so each case needs its own manager
        // for rows[0] to be its line.
        TestHost host;
        CDataManager dm(host);
        UserAsciiFile t = c.types.empty() ? CommaTemplate() : CommaTemplate(c.types);
        t.keep_empty_fields = c.keep_empty_fields;
        ParseTemplateLines(dm, c.line + "\n", t);
        // ASSERT leaves the test here, because rows[0] below must exist.
        ASSERT_EQ(dm.rows.size(), 1u) << c.line;
        const auto& r = dm.rows[0];
        // An id is cut at 16 characters and a code at 8: the 19 letters A to S come back as A to
        // P.
        EXPECT_EQ(FieldText(r.point_id), c.id) << c.line;
        EXPECT_EQ(FieldText(r.code), c.code) << c.line;
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_DOUBLE_EQ(r.north, c.north) << c.line;
        EXPECT_DOUBLE_EQ(r.east, c.east) << c.line;
        EXPECT_DOUBLE_EQ(r.height, c.height) << c.line;
    }
}

TEST(AsciiReader, BlankAndTabRunsAndAWholeLineWithoutSeparators) {
    TestHost host;
    CDataManager dm(host);
    UserAsciiFile t = CommaTemplate();
    // A run may mix the separators: the two blanks, tab and blank after P1 end one field, so 1 is
    // still the north.
    t.separators = " \t";
    ParseTemplateLines(dm, "P1  \t 1\t2 3\n", t);
    // With neither separators nor column widths there is nothing to cut by, and the whole line
    // becomes the first field, here the point id.
    t.separators.clear();
    ParseTemplateLines(dm, "P2 1 2 3\n", t);
    ASSERT_EQ(dm.rows.size(), 2u);
    // An empty line inside the file yields an empty row; one at the end is no line.
    CDataManager empty(host);
    t.separators = ",";
    ParseTemplateLines(empty, "\nP3,1,2,3\n\n", t);
    ASSERT_EQ(empty.rows.size(), 2u);
    EXPECT_EQ(empty.rows[0].kind, kKindNorth);
    EXPECT_EQ(FieldText(empty.rows[1].point_id), "P3");
    EXPECT_EQ(dm.rows[0].kind, kKindAll);
    EXPECT_DOUBLE_EQ(dm.rows[0].height, 3);
    EXPECT_EQ(FieldText(dm.rows[1].point_id), "P2 1 2 3");
    EXPECT_EQ(dm.rows[1].kind, kKindNorth);
}

TEST(AsciiReader, LineRange) {
    std::string ten;
    // The id repeats the line's index from 0, so the ids that come back show which lines were
    // read.
    for (int i = 0; i < 10; ++i) ten += platform::CFormat("P%d,%d,1,1\n", i, i);
    struct Case {
        // `start` is an index from 0 and `ignore` counts back from the end: 2 and 1 on ten lines
        // leave the indexes 2 to 8. With 9 and 5 the range would end before it starts, which gives
        // no rows and no error.
        int start, ignore;
        std::vector<std::string> ids;
    } cases[] = {
        {2, 1, {"P2", "P3", "P4", "P5", "P6", "P7", "P8"}},  // the ignored last line is not read
        {0, 0, {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}},
        {8, 0, {"P8", "P9"}},
        {9, 5, {}},
    };
    for (const auto& c : cases) {
        TestHost host;
        CDataManager dm(host);
        UserAsciiFile t = CommaTemplate();
        t.start_line = c.start;
        t.end_lines_to_ignore = c.ignore;
        // Takes the place of CommaTemplate's 1000, so that the lines to ignore are counted back
        // from the real tenth line.
        t.max_line = CountTextLines(ten);
        ParseTemplateLines(dm, ten, t);
        std::vector<std::string> ids;
        for (const auto& r : dm.rows) ids.emplace_back(FieldText(r.point_id));
        EXPECT_EQ(ids, c.ids) << c.start << "/" << c.ignore;
    }
    EXPECT_EQ(CountTextLines(""), 0);
    // A line feed at the end closes the last line and starts no further one, so both texts have
    // two lines.
    EXPECT_EQ(CountTextLines("a\nb"), 2);
    EXPECT_EQ(CountTextLines("a\nb\n"), 2);
}

TEST(AsciiReader, StoredTemplateUnitsAndDroppedRows) {
    TestHost host;
    TemplateList list = LoadTemplateList(host.TemplateFilePath());
    UserAsciiFile stored = CommaTemplate();
    stored.unit = kUnitUsFoot;
    ASSERT_TRUE(WriteTemplate(list, stored));
    // Naming a stored template spares the wizard, which the count of 0 runs below confirms.
    host.chosen_template = "Comma";
    CDataManager dm(host);
    const std::string path = host.dir.Write("p.txt", "P1,100.5,200.25,3\r\n\r\nP3,1\r\n");
    ASSERT_TRUE(ReadTemplateAsciiFile(path, dm));
    // The empty line and "P3,1", which has no east, are dropped. The file still counts as read,
    // and one message covers both rows.
    ASSERT_EQ(dm.rows.size(), 1u);
    // Rows hold metres whatever the file's unit: 100.5 US feet are stored as about 30.632.
    EXPECT_DOUBLE_EQ(dm.rows[0].north, 100.5 * 0.3048006096012192);
    EXPECT_EQ(dm.data_unit, kUnitUsFoot);
    EXPECT_EQ(dm.decimals, 3);
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(text::kWrongCoordinates)});
    EXPECT_EQ(host.wizard_runs, 0);
    EXPECT_EQ(
        platform::GetProfileString(host.SettingsFile(), "LastUsedData", "LastUsedTemplate", ""),
        "Comma");

    // An empty file: no rows, no message.
    host.boxes.clear();
    CDataManager empty(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(host.dir.Write("e.txt", ""), empty));
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_TRUE(host.boxes.empty());
    // A long line is read like any other.
    CDataManager longer(host);
    ASSERT_TRUE(ReadTemplateAsciiFile(
        host.dir.Write("l.txt", std::string(3000, 'x') + ",1,2,3\nP2,1,2,3\n"), longer));
    EXPECT_EQ(longer.rows.size(), 2u);
}

TEST(AsciiReader, WizardCancelledOrMissingFile) {
    TestHost host;
    CDataManager dm(host);
    // The host has neither a chosen template nor a wizard result, so the wizard runs once and
    // counts as cancelled.
    EXPECT_FALSE(ReadTemplateAsciiFile(host.dir.Write("p.txt", "P1,1,2,3\n"), dm));
    EXPECT_EQ(host.wizard_runs, 1);
    host.wizard = CommaTemplate();
    // Here the wizard would deliver a template, so the failure comes from the file alone.
    EXPECT_FALSE(ReadTemplateAsciiFile(host.dir.File("missing.txt"), dm));
    EXPECT_TRUE(ReadTemplateAsciiFile(host.dir.Write("p.txt", "P1,1,2,3\n"), dm));
    EXPECT_EQ(dm.rows.size(), 1u);
}

TEST(AsciiExport, ColumnsHeadingAndFooter) {
    TestHost host;
    CDataManager dm(host);
    // Row takes north before east, while the export writes X, the east, first: 2.5 and 1.25 come
    // out as 1.250 and then 2.500. The third row has no id and does not appear in the output.
    dm.rows = {Row("P1", 2.5, 1.25, 3, kKindAll, "TREE"), Row("H", 0, 0, 7, kKindHeight),
               Row("", 1, 1, 1, kKindAll)};
    // Attribute index 1 is headed "property 2", and the blank at the end of its text is kept.
    SetFieldText(dm.rows[0].attributes[1], "OAK ");
    ExportSettings s;
    s.code = true;
    s.properties[1] = true;
    s.header = "Job 1";
    s.footer = "end";
    // Every field ends in a tab, the last one too. The height-only row leaves X and Y empty but
    // keeps their tabs, so its 7.000 stays under H.
    EXPECT_EQ(FormatAsciiExport(dm, s),
              "Job 1\r\n"
              "Point Id\tX\tY\tH\tCode\tproperty 2\t\r\n"
              "P1\t1.250\t2.500\t3.000\tTREE\tOAK \t\r\n"
              "H\t\t\t7.000\t\t\t\r\n"
              "end\r\n");

    ExportSettings none;
    none.coordinates = none.height = false;
    // The point id column stays when the others are off, and an empty header or footer adds no
    // line.
    EXPECT_EQ(FormatAsciiExport(dm, none), "Point Id\t\r\nP1\t\r\nH\t\r\n");

    dm.data_unit = kUnitUsFoot;
    // Coordinates are converted from metres to the data unit on output: 0.3048006096012192 m is
    // 1.000 US foot.
    dm.rows = {Row("P", 0, 0.3048006096012192, 0, kKindEastNorth)};
    ExportSettings xy;
    xy.height = false;
    xy.heading = false;
    EXPECT_EQ(FormatAsciiExport(dm, xy), "P\t1.000\t0.000\t\r\n");

    dm.rows.clear();
    EXPECT_EQ(FormatAsciiExport(dm, s),
              "Job 1\r\nPoint Id\tX\tY\tH\tCode\tproperty 2\t\r\nend\r\n");
}

TEST(AsciiExport, CancelledSheetOrUnwritableFile) {
    TestHost host;
    CDataManager dm(host);
    const std::string path = host.dir.File("out.txt");
    EXPECT_FALSE(WriteAsciiExport(path, dm));
    // Cancelling the settings sheet must not leave an empty file behind.
    EXPECT_FALSE(platform::ReadFile(path));
    host.export_settings = ExportSettings{};
    EXPECT_FALSE(WriteAsciiExport(host.dir.File("no/dir/out.txt"), dm));
    // One box in total: the cancelled export before it showed none.
    EXPECT_EQ(host.boxes, std::vector<std::string>{std::string(text::kCannotCreate)});
    dm.rows = {Row("P1", 1, 2, 3, kKindAll)};
    EXPECT_TRUE(WriteAsciiExport(path, dm));
    EXPECT_EQ(*platform::ReadFile(path), "Point Id\tX\tY\tH\t\r\nP1\t2.000\t1.000\t3.000\t\r\n");
}

}  // namespace
}  // namespace ostrin
