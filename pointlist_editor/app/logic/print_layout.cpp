/*
 * Computes what a printed page holds and where each text goes, without drawing anything.
 * ComputePrintMetrics first turns the device's sizes and the line count into lines per page and a
 * page count; LayoutPage then uses those metrics to pick the rows of one page and place them.
 * PointLine and ColumnHeading build on the same 16-character fields, so a value starts at the same
 * character as its heading.
 */
#include "pointlist_editor/app/logic/print_layout.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/logic/point_cells.h"

namespace ostrin {
namespace {

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::string_view TrimBoth(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return TrimRight(s);
}

// Exactly 16 characters: padded with blanks, cut at 16.
std::string Field16(std::string_view s) {
    std::string out(s.substr(0, 16));
    out.resize(16, ' ');
    return out;
}

}  // namespace

PrintMetrics ComputePrintMetrics(int line_height, int page_height, int page_width, int line_count) {
    PrintMetrics m;
    m.line_height = std::max(1, line_height);
    m.page_height = page_height;
    m.page_width = page_width;
    m.line_count = std::max(0, line_count);
    // The 13 lines held back are for the head and the foot: at 63 line heights there are 50 point
    // lines, the last of them at 59 and the page number at 61.
    m.lines_per_page = std::max(1, page_height / m.line_height - 13);
    // Rounds up: 51 lines at 50 a page give (51 + 50 - 1) / 50 = 2.
    m.page_count = std::max(1, (m.line_count + m.lines_per_page - 1) / m.lines_per_page);
    return m;
}

std::string ColumnHeading() {
    std::string out;
    for (unsigned id = IDS_EXP_POINT_ID; id <= IDS_EXP_CODE; ++id)
        out += Field16(TrimRight(Text(id)));
    return out;
}

std::string PointLine(const SpreadColumns& r, const PrintSource& s) {
    const double factor = UnitFactor(s.document_unit) / UnitFactor(s.data_unit);
    auto number = [&](double v) {
        // The inner call builds the format, such as %.3lf for three decimals, and the outer one
        // applies it.
        return platform::CFormat(platform::CFormat("%%.%dlf", s.decimals).c_str(), v * factor);
    };
    // A kind with only one of N and E prints neither, and the H that goes with a single N or E
    // stays blank too.
    const bool plan = r.kind == kKindEastNorth || r.kind == kKindAll;
    const bool height = r.kind == kKindHeight || r.kind == kKindAll;
    std::string line = Field16(TrimBoth(FieldText(r.point_id)));
    line += Field16(plan ? number(r.east) : "");
    line += Field16(plan ? number(r.north) : "");
    line += Field16(height ? number(r.height) : "");
    line += Field16(" " + std::string(TrimRight(FieldText(r.code))));
    return line;
}

std::vector<PrintedText> LayoutPage(const PrintMetrics& m, const PrintSource& s, int page) {
    std::vector<PrintedText> out;
    const int h = m.line_height;
    const int first = (page - 1) * m.lines_per_page + 1;
    const int last = std::min(first + m.lines_per_page - 1, m.line_count);
    out.push_back({20, h, std::string(Text(IDS_PRINT_FILE)) + "  " + s.path});
    out.push_back({20, 2 * h, std::string(Text(IDS_PRINT_DATE)) + "  " + s.date});
    out.push_back({20, 7 * h, ColumnHeading()});
    out.push_back({20, 8 * h, kPrintRule});
    // Also stops at the end of the table, so a line count above its size reads nothing past it,
    // and a null table leaves only the head and the page number.
    for (int i = first; i <= last && s.rows && size_t(i) <= s.rows->size(); ++i)
        out.push_back({20, (i - first + 10) * h, PointLine((*s.rows)[size_t(i - 1)], s)});
    out.push_back({m.page_width / 2, m.page_height - 2 * h, platform::CFormat("- %d -", page)});
    return out;
}

}  // namespace ostrin
