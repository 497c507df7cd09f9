// The point grid's rules without windows: display defaults, cells and kinds, column flags,
// sorting, the data check and its texts, the save-as formats, the printed page, the export
// settings.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/testing/temp_dir.h"
#include "pointlist_editor/app/logic/column_settings.h"
#include "pointlist_editor/app/logic/data_check.h"
#include "pointlist_editor/app/logic/display_settings.h"
#include "pointlist_editor/app/logic/export_settings_store.h"
#include "pointlist_editor/app/logic/point_cells.h"
#include "pointlist_editor/app/logic/print_layout.h"
#include "pointlist_editor/app/logic/row_sort.h"
#include "pointlist_editor/app/logic/save_as_filters.h"
#include "pointlist_editor/core/tests/test_host.h"

namespace ostrin {
namespace {

using testing::Row;

// The ids alone, in row order, so that one comparison checks a whole sort.
std::vector<std::string> Ids(const RowTable& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.emplace_back(FieldText(r.point_id));
    return ids;
}

TEST(DisplaySettings, StoredDefaultReadsOnlyOfferedPairs) {
    // The text is unit/precision, while the braces give the precision first. A missing precision
    // becomes 3, and a pair that is not offered falls back as a whole: 2/5 does not keep its unit
    // 2.
    const std::pair<const char*, DisplaySettings> cases[] = {
        {"2/4", {4, 2}}, {"2", {3, 2}},     {"", {3, 1}},     {"1/5", {5, 1}},
        {"1/9", {3, 1}}, {"2/5", {3, 1}},   {"3/3", {3, 1}},  {"x/y", {3, 1}},
        {"/4", {3, 1}},  {"260/3", {3, 1}}, {"1//4", {4, 1}},
    };
    for (const auto& [text, want] : cases) {
        const DisplaySettings got = ParseStoredDefault(text);
        EXPECT_EQ(int(got.unit), int(want.unit)) << text;
        EXPECT_EQ(int(got.precision), int(want.precision)) << text;
    }
    EXPECT_EQ(FormatStoredDefault({3, 1}), "1/3");
    EXPECT_EQ(ResolutionText(3), "0.001");
    EXPECT_EQ(ResolutionText(5), "0.00001");
    // Unit 2 offers only 3 and 4 decimals, which is why 2/5 falls back above; an unknown unit
    // offers none.
    EXPECT_EQ(PrecisionChoices(2), (std::vector<int>{3, 4}));
    EXPECT_TRUE(PrecisionChoices(7).empty());
}

TEST(PointCells, FeetShowAndStoreThroughTheFactor) {
    const double factor = DisplayFactor(1, 2);
    // Row takes the id, then east, north, height and kind.
    SpreadColumns r = Row("P1", 100, 0, 0, kKindEastNorth);
    EXPECT_EQ(CellText(r, kColE, factor, 3), "328.083");
    // 328.083 is already rounded, so dividing it by the factor gives about 99.9999 and not 100:
    // storing a shown text loses the digits that were not shown.
    StoreCellText(r, kColE, "328.083", factor, true, true, false);
    EXPECT_NEAR(r.east, 328.083 * 0.3048006096012192, 1e-9);
    EXPECT_NE(r.east, 100.0);
}

TEST(PointCells, KindFollowsTheCoordinateTexts) {
    struct Case {
        bool n, e, h;
        int kind;
    };
    // All eight ways in which N, E and H can be present, each with its own kind number.
    const Case cases[] = {{true, false, false, 4}, {false, true, false, 5},
                          {true, true, false, 1},  {true, true, true, 3},
                          {false, false, true, 2}, {false, false, false, 0},
                          {true, false, true, 6},  {false, true, true, 7}};
    for (const Case& c : cases) EXPECT_EQ(KindFromPresence(c.n, c.e, c.h), c.kind);

    // A kind-4 row shows N only, whatever its other doubles hold.
    SpreadColumns r = Row("A", 5, 6, 7, kKindNorth);
    EXPECT_EQ(CellText(r, kColN, 1, 3), "6.000");
    EXPECT_EQ(CellText(r, kColE, 1, 3), "");
    EXPECT_EQ(CellText(r, kColH, 1, 3), "");
    // The three flags describe the line after the edit, so emptying its only coordinate leaves no
    // kind.
    StoreCellText(r, kColN, "", 1, false, false, false);
    EXPECT_EQ(r.kind, kKindNone);
    // A text is cut to its field; a coordinate that is no number is 0 but counts as present.
    StoreCellText(r, kColCodeCell, "ABCDEFGHIJKLMNOPQRST", 1, false, false, false);
    EXPECT_EQ(FieldText(r.code), "ABCDEFGHIJKLMNOP");
    StoreCellText(r, kColH, "abc", 1, false, false, true);
    EXPECT_EQ(r.height, 0.0);
    EXPECT_EQ(r.kind, kKindHeight);
}

TEST(ColumnSettings, KeysSwitchFlagsOnOnly) {
    platform::testing::ScopedTempDir dir("ostrin-cols");
    const std::string ini = dir.File("Ostrin.INI");
    // ColumnNUsed belongs to used[N - 1]. The same number can mean different things by column: a
    // missing Column1Used counts as 5 and shows the point id, while a 5 for attribute 2 leaves it
    // hidden.
    ASSERT_TRUE(platform::WriteFileAtomically(
        ini,
        "[UsedColumns]\r\nColumn5Used=0\r\nColumn7Used=5\r\nColumn6Used=1\r\n"
        "Column2Used=junk\r\nColumn4Used=-5\r\n"));
    ColumnFlags flags;
    LoadColumnSettings(ini, flags);
    EXPECT_EQ(flags.used[4], 1);  // code shown whatever its key says
    EXPECT_EQ(flags.used[6], 0);  // 5 does not show attribute 2
    EXPECT_EQ(flags.used[5], 1);
    EXPECT_EQ(flags.used[1], 0);  // "junk" reads 0
    EXPECT_EQ(flags.used[0], 1);  // missing: 5
    // Point id, code and attribute 1; E is not counted while the N flag is off.
    EXPECT_EQ(VisibleColumnCount(flags), 1 + 1 + 1);
    EXPECT_EQ(ColumnWidthFor(flags, 2, 150), 0);
    EXPECT_EQ(ColumnWidthFor(flags, 6, 150), 150);
    flags.used[1] = 1;
    // One flag adds two columns, N and E, so the count goes from 3 to 5.
    EXPECT_EQ(VisibleColumnCount(flags), 5);
    EXPECT_EQ(ColumnWidthFor(flags, 3, 150), 150);  // E follows the N flag
    ASSERT_TRUE(SaveColumnSettings(ini, flags));
    // Flags are written back as 1 or 0, so the 5 that Column7Used held is replaced by 0.
    EXPECT_EQ(platform::GetProfileString(ini, "UsedColumns", "Column2Used", ""), "1");
    EXPECT_EQ(platform::GetProfileString(ini, "UsedColumns", "Column7Used", ""), "0");
}

TEST(RowSort, PointIdsByNumberOnlyWhenEveryIdIsOne) {
    // B has no number, so all the ids compare as text and 10 stays before 9, since '1' sorts
    // before '9'.
    RowTable rows{Row("10", 0, 0, 0, 1), Row("9", 0, 0, 0, 1), Row("B", 0, 0, 0, 1)};
    SortRows(rows, kColId, true);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"10", "9", "B"}));
    RowTable numbers{Row("10", 0, 0, 0, 1), Row("9", 0, 0, 0, 1)};
    SortRows(numbers, kColId, true);
    EXPECT_EQ(Ids(numbers), (std::vector<std::string>{"9", "10"}));
    SortRows(numbers, kColId, false);
    EXPECT_EQ(Ids(numbers), (std::vector<std::string>{"10", "9"}));
}

TEST(RowSort, RowsWithoutIdStayBehindInTheirOrder) {
    SpreadColumns empty1 = Row("", 1, 1, 1, 3, "first");
    SpreadColumns empty2 = Row("", 2, 2, 2, 3, "second");
    for (bool ascending : {true, false}) {
        for (int col : {kColId, kColN, kColE, kColH}) {
            // The rows without an id hold 1 and 2, so on E they would come first in ascending
            // order if their values counted.
            RowTable rows{empty1, Row("3", 3, 9, 5, 3), empty2, Row("1", 7, 2, 6, 3)};
            SortRows(rows, col, ascending);
            EXPECT_EQ(FieldText(rows[2].code), "first") << col;
            EXPECT_EQ(FieldText(rows[3].code), "second") << col;
        }
    }
    // By N ascending the values run 2, 4, 9, by E descending 7, 5, 3 and by H ascending 1, 5, 6.
    RowTable rows{Row("a", 3, 9, 5, 3), Row("b", 7, 2, 6, 3), Row("c", 5, 4, 1, 3)};
    SortRows(rows, kColN, true);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"b", "c", "a"}));
    SortRows(rows, kColE, false);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"b", "c", "a"}));
    SortRows(rows, kColH, true);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(RowSort, CodesByTextWithoutRegardToCase) {
    RowTable rows{Row("1", 0, 0, 0, 1, "tree"), Row("2", 0, 0, 0, 1, "Bush"),
                  Row("", 0, 0, 0, 1, "Apple")};
    SortRows(rows, kColCodeCell, true);  // an empty id takes part here
    EXPECT_EQ(FieldText(rows[0].code), "Apple");
    EXPECT_EQ(FieldText(rows[1].code), "Bush");
    EXPECT_EQ(FieldText(rows[2].code), "tree");
    SortRows(rows, 0, true);  // the line numbers: the order stays
    EXPECT_EQ(FieldText(rows[0].code), "Apple");
}

TEST(DataCheck, LinesAndTheirTests) {
    RowTable rows{
        Row("A", 1, 0, 0, kKindEast),         // E 1.000, N empty: bad
        Row("B", 0, 0, 5, kKindHeight),       // H only: good
        Row("", 0, 0, 0, kKindNone, "TREE"),  // no id but a code: bad
        SpreadColumns{},                      // unused: good
        Row("C", 1, 2, 0, kKindEastNorth),    // good
    };
    // Each entry is N, E, H, unlike Row, which takes east first: point C has north 2 and east 1 in
    // both.
    std::vector<LineCoordinates> texts{
        {"", "1.000", ""}, {"", "", "5.000"}, {}, {}, {"2", "1", ""}};
    // CheckData asks by line number from 1, hence the shift to the vector's index.
    const auto bad = CheckData(rows, [&](int line) { return texts[size_t(line - 1)]; });
    EXPECT_EQ(bad, (std::vector<int>{1, 3}));
    // E and N both too long: listed twice.
    RowTable one{Row("D", 1, 1, 0, 1)};
    const std::string longer(17, '1');
    // A line can therefore appear more than once in the result, and code that uses the list has to
    // accept repeats.
    EXPECT_EQ(CheckData(one,
                        [&](int) {
                            return LineCoordinates{longer, longer, ""};
                        }),
              (std::vector<int>{1, 1}));
}

TEST(DataCheck, ListOfAHundredAndMore) {
    std::vector<int> lines;
    // The list shows at most 100 numbers: with exactly 100 it ends in two blanks, and a 101st is
    // replaced by three dots.
    for (int i = 1; i <= 100; ++i) lines.push_back(i);
    std::string list = BadLineList(lines);
    EXPECT_EQ(list.substr(0, 6), "1, 2, ");
    EXPECT_EQ(list.substr(list.size() - 5), "100  ");
    EXPECT_EQ(list.find("..."), std::string::npos);
    lines.push_back(101);
    list = BadLineList(lines);
    EXPECT_EQ(list.substr(list.size() - 8), "100  ...");
    EXPECT_EQ(list.find("101"), std::string::npos);
    EXPECT_EQ(DataInvalidMessage({3, 7}), "Data invalid\n\n line 3, 7  ");
    EXPECT_EQ(SaveInvalidQuestion({3}),
              "Data invalid\n\n line 3  \n\nall lines with invalid data will not be saved! \n "
              "Proceed?");
    RowTable rows{Row("a", 0, 0, 0, 1), Row("b", 0, 0, 0, 1), Row("c", 0, 0, 0, 1)};
    EXPECT_EQ(Ids(RowsWithout(rows, {2, 2, 9})), (std::vector<std::string>{"a", "c"}));
}

TEST(SaveAsFilters, OrderKindsAndExtensions) {
    EXPECT_EQ(FilterMode(""), 1);
    EXPECT_EQ(FilterMode("*"), 1);
    EXPECT_EQ(FilterMode("qxf8"), 1);
    EXPECT_EQ(FilterMode("qxf16"), 2);
    EXPECT_EQ(FilterMode("txt"), 3);
    EXPECT_EQ(FilterMode("hand edited"), 1);
    EXPECT_EQ(FilterText(2),
              "QXF-16 Files (*.qxf)|*.qxf|QXF-8 Files (*.qxf)|*.qxf|ASCII file (*.txt)|*.txt||");
    // Rows are modes and columns are entries: 2 is QXF-8, 3 is QXF-16 and 4 is ASCII.
    const int kinds[3][3] = {{2, 3, 4}, {3, 2, 4}, {4, 2, 3}};
    for (int mode = 1; mode <= 3; ++mode)
        for (int index = 1; index <= 3; ++index)
            EXPECT_EQ(KindForFilter(mode, index), kinds[mode - 1][index - 1]);
    EXPECT_EQ(KindForFilter(1, 4), 1);
    EXPECT_EQ(GetFilterExtension(3, 1), "txt");
    EXPECT_EQ(GetFilterExtension(3, 2), "qxf");
    // There is no entry 7, and a kind that is not QXF takes txt.
    EXPECT_EQ(GetFilterExtension(1, 7), "txt");
    // Covers a name with several dots, one without an extension, and a dot that occurs in a folder
    // name.
    const std::pair<const char*, const char*> names[] = {
        {"points.txt", "points.qxf"},
        {"a.b.c", "a.b.qxf"},
        {"points", "points.qxf"},
        {"/home/dir.v1/points", "/home/dir.v1/points.qxf"},
        {"/home/dir.v1/p.txt", "/home/dir.v1/p.qxf"},
        {"", ""},
    };
    for (const auto& [in, out] : names) EXPECT_EQ(WithFilterExtension(in, "qxf"), out) << in;
}

TEST(PrintLayout, PagesAndLines) {
    const int h = 10;
    // 63 line heights less the 13 held back leave 50 point lines, so 50 rows just fill one page
    // and row 51 below opens a second.
    PrintMetrics m = ComputePrintMetrics(h, (50 + 13) * h, 800, 50);
    EXPECT_EQ(m.lines_per_page, 50);
    EXPECT_EQ(m.page_count, 1);
    RowTable rows;
    for (int i = 1; i <= 51; ++i) rows.push_back(Row(std::to_string(i), i, i, i, 3));
    m = ComputePrintMetrics(h, (50 + 13) * h, 800, 51);
    EXPECT_EQ(m.page_count, 2);
    // In order: rows, decimals, data unit, document unit, path and date.
    PrintSource src{&rows, 3, 1, 1, "/data/p.qxf", "December,17,2026"};
    const auto page2 = LayoutPage(m, src, 2);
    ASSERT_EQ(page2.size(), 6u);  // head, date, heading, rule, line 51, page number
    EXPECT_EQ(page2[0], (PrintedText{20, 10, "File  /data/p.qxf"}));
    EXPECT_EQ(page2[1].text, "Date  December,17,2026");
    EXPECT_EQ(page2[2].y, 70);
    EXPECT_EQ(page2[3].text, kPrintRule);
    EXPECT_EQ(page2[4].y, 100);
    EXPECT_EQ(page2[4].text.substr(0, 16), "51              ");
    EXPECT_EQ(page2[5], (PrintedText{400, 630 - 20, "- 2 -"}));
    // Fewer than 14 line heights: still one point line a page.
    m = ComputePrintMetrics(h, 5 * h, 800, 3);
    EXPECT_EQ(m.lines_per_page, 1);
    // 5 - 13 is raised to one line a page, so 3 rows need 3 pages.
    EXPECT_EQ(m.page_count, 3);
    // The line height is raised to 1 before the division, so a device that reports 0 throughout
    // still gives one page.
    EXPECT_EQ(ComputePrintMetrics(0, 0, 0, 0).page_count, 1);
    EXPECT_EQ(ColumnHeading(),
              "Point Id        Y               X               H               Code            ");
}

TEST(PrintLayout, PointLineFields) {
    // Data unit 2 prints feet from a document in metres, so an east of 1 becomes 3.28.
    PrintSource feet{nullptr, 2, 2, 1, "", ""};
    EXPECT_EQ(PointLine(Row("  P1 ", 1, 0, 0, kKindEastNorth, "TREE  "), feet),
              "P1              3.28            0.00                             TREE           ");
    PrintSource metre{nullptr, 3, 1, 1, "", ""};
    // A kind with only one of N and E prints no coordinate at all, not even the H of kinds 6 and
    // 7.
    for (uint8_t kind : {4, 5, 6, 7}) {
        const std::string line = PointLine(Row("X", 1, 2, 3, kind), metre);
        EXPECT_EQ(line.substr(16, 32), std::string(32, ' ')) << int(kind);
        EXPECT_EQ(line.substr(48, 16), std::string(16, ' ')) << int(kind);  // only kinds 2, 3
    }
    const std::string cut = PointLine(Row("ABCDEFGHIJKLMNOP", 0, 0, 9, kKindHeight), metre);
    EXPECT_EQ(cut.substr(0, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(cut.substr(48, 16), "9.000           ");
    // Five fields of 16 characters each.
    EXPECT_EQ(cut.size(), 80u);
}

TEST(ExportSettingsStore, DefaultsAndStoredValues) {
    platform::testing::ScopedTempDir dir("ostrin-exp");
    const std::string ini = dir.File("Ostrin.INI");
    // The ini file does not exist yet, so these are the defaults: heading, coordinates, height and
    // code are on and the first property is off.
    ExportGeneralValues g = ReadExportGeneral(ini);
    ExportPointValues p = ReadExportPoints(ini);
    EXPECT_TRUE(g.heading);
    EXPECT_TRUE(p.coordinates && p.height && p.code);
    EXPECT_FALSE(p.properties[0]);
    // A 5 counts as on for the coordinates in Column23Exp but as off for the property in
    // Column6Exp, and a HeadingExp of 2 is off. The 300 characters show that the header is cut to
    // 127.
    ASSERT_TRUE(platform::WriteFileAtomically(
        ini,
        "[AsciiLastExportedColumns]\r\nHeadingExp=2\r\nColumn23Exp=5\r\nColumn6Exp=5\r\n"
        "Column7Exp=1\r\nExpHeading=" +
            std::string(300, 'h') + "\r\n"));
    g = ReadExportGeneral(ini);
    p = ReadExportPoints(ini);
    EXPECT_FALSE(g.heading);
    EXPECT_EQ(g.header.size(), 127u);
    EXPECT_TRUE(p.coordinates);
    EXPECT_FALSE(p.properties[0]);
    EXPECT_TRUE(p.properties[1]);
    ASSERT_TRUE(WriteExportPoints(ini, p));
    // Written as 1 although the file held 5, since only on or off is kept after reading.
    EXPECT_EQ(platform::GetProfileString(ini, "AsciiLastExportedColumns", "Column23Exp", ""), "1");
    const ExportSettings s = ToExportSettings(g, p);
    EXPECT_TRUE(s.code);
    EXPECT_TRUE(s.properties[1]);
}

}  // namespace
}  // namespace ostrin
