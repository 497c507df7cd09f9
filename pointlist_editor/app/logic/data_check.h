#pragma once
// The point grid's data check and the texts it reports with.
#include <functional>
#include <string>
#include <vector>

#include "pointlist_editor/core/spread_columns.h"

namespace ostrin {

// The grid's texts of line `line` (from 1): N, E and H.
struct LineCoordinates {
    std::string n, e, h;
};

// The bad lines (from 1), a line listed once for each test it fails: a line without a point id
// unless its record is all zero; with one, E and N both empty and H empty or longer than 16,
// or E without N or longer than 16, or N without E or longer than 16.
std::vector<int> CheckData(const RowTable& rows,
                           const std::function<LineCoordinates(int line)>& texts);

// The first 100 numbers as "1, 2, 3 " (the last comma a blank), "..." behind when there are
// more.
std::string BadLineList(const std::vector<int>& lines);
// "Data invalid\n\n line" and the list, as the data check shows them.
std::string DataInvalidMessage(const std::vector<int>& lines);
// The question before a save with bad lines.
std::string SaveInvalidQuestion(const std::vector<int>& lines);

// The rows a save writes after that question was answered Yes: every row but the bad lines'.
RowTable RowsWithout(const RowTable& rows, const std::vector<int>& bad_lines);

}  // namespace ostrin
