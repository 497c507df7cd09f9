/*
 * Tests the template reader, the filling of placeholders and the planning of pages on texts held
 * in memory, without a data source. One template that uses much of the grammar must be read in
 * full, and a table of broken ones must each fail with the right line and message. The layout test
 * compares planned pages with row counts worked out by hand from the page measures.
 */
#include "outside/report_engine/report_template.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "outside/report_engine/report_layout.h"

namespace report_engine {
namespace {

// One good read covers CRLF line ends, a leading comment, indented items, escaped quotes and
// fields spread over two lines. The width of 277 is landscape A4 less both margins, 297 - 2 * 10,
// so items may reach the edge exactly.
const char* const kGood =
    "# a comment before the first line\r\n"
    "TERVIK-REPORT 1\r\n"
    "title \"Level \\\"line\\\" report\"\r\n"
    "page landscape margin 10\r\n"
    "field sA sB\r\n"
    "field sC\r\n"
    "section header 20\r\n"
    "  text 0 0 100 8 center size 14 bold \"From {sA} to {sB}\"\r\n"
    "  line 0 19 277 19\r\n"
    "end\r\n"
    "section page-footer 6\r\n"
    "  text 0 0 277 6 right \"page {page} of {pages}\"\r\n"
    "end\r\n"
    "band Observation_tbl 5 order Record_ID\r\n"
    "  text 0 0 20 5 right \"{sStation}\"\r\n"
    "end\r\n"
    "section footer 10\r\n"
    "  text 0 0 50 10 \"{sC}\"\r\n"
    "end\r\n";

TEST(ReportTemplate, ReadsEverySectionOfAGoodTemplate) {
    TemplateError error;
    const auto t = ReadReportTemplate(kGood, &error);
    ASSERT_TRUE(t) << error.line << ": " << error.message;
    EXPECT_EQ(t->title, "Level \"line\" report");
    EXPECT_TRUE(t->landscape);
    EXPECT_DOUBLE_EQ(t->margin, 10);
    EXPECT_EQ(t->fields, (std::vector<std::string>{"sA", "sB", "sC"}));
    ASSERT_EQ(t->header.texts.size(), 1u);
    const TextItem& h = t->header.texts[0];
    EXPECT_EQ(h.align, Align::Center);
    EXPECT_DOUBLE_EQ(h.size, 14);
    EXPECT_TRUE(h.bold);
    EXPECT_EQ(h.text, "From {sA} to {sB}");
    EXPECT_EQ(t->header.lines.size(), 1u);
    EXPECT_EQ(t->band.table, "Observation_tbl");
    EXPECT_EQ(t->band.order_by, "Record_ID");
    EXPECT_DOUBLE_EQ(t->band.row.height, 5);
    EXPECT_EQ(t->band.row.texts[0].align, Align::Right);
    EXPECT_DOUBLE_EQ(t->footer.height, 10);
    EXPECT_DOUBLE_EQ(t->page_footer.height, 6);
}

TEST(ReportTemplate, RefusesWhatIsNotOursOrBreaksARule) {
    const std::string head = "TERVIK-REPORT 1\nfield sA\n";
    const std::string band = "band T 5\ntext 0 0 10 5 \"{col}\"\nend\n";
    struct Case {
        std::string bytes;
        int line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"", 0, "not a report template"},
        {"%PDF-1.4\nbinary", 1, "not a report template"},
        {"TERVIK-REPORT 2\n" + band, 1, "not a report template"},
        {std::string("TERVIK-REPORT 1\n\xff\xfe\n"), 0, "not UTF-8"},
        {head, 0, "no band"},
        {head + band + band, 6, "one band"},
        {head + "band T 5\ntext 0 0 10 5 \"x\"\n", 4, "no \"end\""},
        {head + "band T;DROP 5\nend\n", 3, "not a table name"},
        {head + "band \"T x\" 5\nend\n", 3, "not a table name"},
        {head + "band T 5 order x;y\nend\n", 3, "order COLUMN"},
        {head + "band T 0\nend\n", 3, "needs a height"},
        {head + "band T 5\ntext 0 0 10 5 \"{a\"\nend\nfrobnicate\n", 6, "unknown keyword"},
        {head + "section header 10\ntext 0 0 10 5 \"{nofield}\"\nend\n" + band, 4,
         "names no field"},
        {head + "section header 10\ntext 0 0 10 5 \"ok\n", 4, "not closed"},
        {head + "section header 10\ntext 0 0 10 5 \"a\"b\"\nend\n" + band, 4, "runs into"},
        {head + "section header 10\ntext 0 0 10 5 size 99 \"a\"\nend\n" + band, 4,
         "between 1 and 72"},
        {head + "section header 10\ntext 0 0 10 5 wavy \"a\"\nend\n" + band, 4,
         "unknown text option"},
        {head + "section header 10\ntext 0 0 0 5 \"a\"\nend\n" + band, 4, "not a length"},
        {head + "section header 10\ntext -1 0 10 5 \"a\"\nend\n" + band, 4, "not a length"},
        {head + "section header 10\ntext nan 0 10 5 \"a\"\nend\n" + band, 4, "not a length"},
        {head + "section header 10\ntext 175 0 10 5 \"a\"\nend\n" + band, 5, "lies outside"},
        {head + "section header 10\nline 0 11 5 11\nend\n" + band, 5, "lies outside"},
        {head + "section header 10\nend\nsection header 10\nend\n" + band, 5, "comes twice"},
        {head + "section sidebar 10\nend\n" + band, 3, "unknown section"},
        {head + "field sA\n" + band, 3, "declared twice"},
        {head + "field 1x\n" + band, 3, "not a field name"},
        {head + "page portrait margin 80\n" + band, 3, "too wide"},
        {head + "page sideways\n" + band, 3, "page takes"},
        {head + "section header 280\nend\n" + band, 0, "no room"},
    };
    for (const Case& c : cases) {
        TemplateError error;
        // EXPECT lets the loop go on after a failure, and the printed bytes tell which case it
        // was.
        EXPECT_FALSE(ReadReportTemplate(c.bytes, &error)) << c.bytes;
        EXPECT_EQ(error.line, c.line) << c.bytes << "\n" << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.bytes << "\n"
                                                                 << error.message;
    }
}

TEST(ReportTemplate, SubstitutesPlaceholdersAndKeepsEscapedBraces) {
    // The value of "b" looks like a placeholder itself, to show that inserted text is not filled
    // again. std::less<> lets find() take a string_view without building a string.
    const std::map<std::string, std::string, std::less<>> values = {{"a", "1"}, {"b", "{x}"}};
    const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
    // "{{a}}" loses one pair of braces instead of being filled, while the unknown "{none}" and the
    // unclosed "{open" stay as they are.
    EXPECT_EQ(Substitute("{a}+{b} {{a}} {none} {open", lookup), "1+{x} {a} {none} {open");
    EXPECT_EQ(Placeholders("{a} {{b}} {c}"), (std::vector<std::string>{"a", "c"}));
}

TEST(ReportLayout, RowsFlowOverPagesAndTheFooterFindsRoom) {
    TemplateError error;
    // Portrait A4, margin 10: 277 mm usable; header 20, page footer 7, rows 10 mm.
    const std::string text =
        "TERVIK-REPORT 1\npage portrait margin 10\nsection header 20\nend\n"
        "section page-footer 7\nend\nsection footer 30\nend\nband T 10\nend\n";
    const auto t = ReadReportTemplate(text, &error);
    ASSERT_TRUE(t) << error.message;
    // First page 250 mm for rows (25 rows), later pages 270 mm (27 rows).
    struct Case {
        size_t rows;
        std::vector<size_t> per_page;
        bool footer_alone;
    };
    // The footer needs 30 mm. After 22 rows the first page has 250 - 220 = 30 mm left and it just
    // fits; after 23 only 20 mm are left and it moves to a page of its own. With 26 rows the
    // second page has one row and ample room. 79 rows fill three pages as 25 + 27 + 27, so the
    // footer again stands alone.
    for (const Case& c : std::vector<Case>{{0, {0}, false},
                                           {22, {22}, false},
                                           {23, {23}, true},
                                           {25, {25}, true},
                                           {26, {25, 1}, false},
                                           {79, {25, 27, 27}, true}}) {
        const auto pages = PlanPages(*t, c.rows);
        std::vector<size_t> per_page;
        for (const PagePlan& p : pages)
            if (p.row_count || &p == &pages.front()) per_page.push_back(p.row_count);
        EXPECT_EQ(per_page, c.per_page) << c.rows;
        EXPECT_TRUE(pages.front().header);
        EXPECT_TRUE(pages.back().footer);
        EXPECT_EQ(pages.size(), c.per_page.size() + (c.footer_alone ? 1 : 0)) << c.rows;
        // Each page must start where the one before ended, so no row is lost or printed twice. For
        // 26 rows the starts are 0 and 25; a page with only the footer starts at the total.
        size_t next = 0;
        for (const PagePlan& p : pages) {
            EXPECT_EQ(p.first_row, next);
            next += p.row_count;
        }
    }
}

}  // namespace
}  // namespace report_engine
