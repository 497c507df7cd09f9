#pragma once
// Where the rows of a report fall: which rows each page holds and where the header and the
// footer go. Pure arithmetic on the template, without Qt.
#include <cstddef>
#include <vector>

#include "outside/report_engine/report_template.h"

namespace report_engine {

struct PageGeometry {
    double page_width = 0, page_height = 0, margin = 0;  // millimetres
};

struct PagePlan {
    bool header = false;  // the report header on top (the first page)
    size_t first_row = 0;
    size_t row_count = 0;
    bool footer = false;  // the report footer after the rows (the last page)
};

PageGeometry GeometryOf(const ReportTemplate& report);

// The pages of a report of `rows` rows; at least one page. The template must have passed the
// reader, which makes sure one row fits on every page and the footer on a page of its own.
std::vector<PagePlan> PlanPages(const ReportTemplate& report, size_t rows);

}  // namespace report_engine
