/*
 * Splits a row count into page plans by adding up heights from the top margin down. The drawing
 * code walks the same heights, so a change to the vertical order must be made in both.
 */
#include "outside/report_engine/report_layout.h"

#include <algorithm>
#include <cmath>

namespace report_engine {

PageGeometry GeometryOf(const ReportTemplate& report) {
    PageGeometry g;
    g.page_width = report.landscape ? 297 : 210;
    g.page_height = report.landscape ? 210 : 297;
    g.margin = report.margin;
    return g;
}

std::vector<PagePlan> PlanPages(const ReportTemplate& report, size_t rows) {
    const PageGeometry g = GeometryOf(report);
    // Absorbs rounding: 0.3 / 0.1 comes out just under 3 and would lose a row.
    const double eps = 1e-9;
    const double bottom = g.page_height - g.margin - report.page_footer.height;
    const double row = report.band.row.height;
    std::vector<PagePlan> pages;
    size_t next = 0;
    double y = 0;
    for (;;) {
        PagePlan page;
        page.header = pages.empty();
        page.first_row = next;
        // Portrait, margin 15, header 20, page header 10, page footer 10 and rows of 6: the first
        // page's rows start at 45 and must end by 272, so floor(227 / 6) = 37 fit; later pages
        // start at 25 and take 41.
        y = g.margin + (page.header ? report.header.height : 0) + report.page_header.height;
        // The reader makes sure a row fits; the guard keeps a bad template from looping.
        const size_t room = row > 0 ? size_t(std::floor((bottom - y + eps) / row)) : rows;
        page.row_count = std::min(rows - next, std::max<size_t>(room, 1));
        next += page.row_count;
        y += double(page.row_count) * row;
        pages.push_back(page);
        if (next >= rows) break;
    }
    if (y + report.footer.height <= bottom + eps) {
        pages.back().footer = true;
    } else {
        PagePlan page;
        page.first_row = rows;
        page.footer = true;
        pages.push_back(page);
    }
    return pages;
}

}  // namespace report_engine
