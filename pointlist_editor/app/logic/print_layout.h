#pragma once
// The printed point list as a pure function of the device's metrics and the rows: the head
// with file and date, the column heading and rule, one line per point, the page number.
#include <string>
#include <vector>

#include "pointlist_editor/core/spread_columns.h"

namespace ostrin {

struct PrintMetrics {
    int line_height = 1;
    int page_height = 0;
    int page_width = 0;
    int line_count = 0;
    int lines_per_page = 1;
    int page_count = 1;
};

// Lines per page: page height / line height - 13, but at least one, so that every page holds
// a point line and the page count is defined (a line count of 0 still gives one page).
PrintMetrics ComputePrintMetrics(int line_height, int page_height, int page_width, int line_count);

struct PrintedText {
    int x = 0;
    int y = 0;
    std::string text;
    bool operator==(const PrintedText&) const = default;
};

struct PrintSource {
    const RowTable* rows = nullptr;
    int decimals = 3;
    int data_unit = 1;
    int document_unit = 1;
    std::string path;
    std::string date;  // "%B,%d,%Y" of the day printed
};

// Every text of page `page` (from 1), in drawing order.
std::vector<PrintedText> LayoutPage(const PrintMetrics& metrics, const PrintSource& source,
                                    int page);

// One point's line: five fields of 16 characters (point id, Y, X, H, then a blank and the code).
std::string PointLine(const SpreadColumns& record, const PrintSource& source);
// The column heading and the rule under it.
std::string ColumnHeading();
inline constexpr const char* kPrintRule =
    "---------------- --------------- --------------- --------------- ----------------";

}  // namespace ostrin
