#pragma once
// How the alignment form's Add and Delete change a table of intersection points or main
// points: rows found by their chainage text, indices counted from 1.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/c_locale.h"

namespace dorvek {

// Adds `row` with the chainage question: every row whose chainage text equals `row`'s exactly
// (100 and 100.000 differ) is a clash, and `overwrite` is asked for each. Yes overwrites that
// row's columns (its index stays); No ends at once, leaving the rows overwritten before it.
// Without an overwritten row, `row` is appended with the next index. False when a No ended it.
template <typename Row>
bool AddRow(std::vector<Row>& rows, Row row, const std::function<bool()>& overwrite) {
    bool overwritten = false;
    for (Row& existing : rows) {
        if (existing.chainage != row.chainage) continue;
        if (!overwrite()) return false;
        row.index = existing.index;
        existing = row;
        overwritten = true;
    }
    if (!overwritten) {
        row.index = platform::CFormat("%d", int(rows.size()) + 1);
        rows.push_back(std::move(row));
    }
    return true;
}

// Deletes row `at` (nothing for an index past the end) and numbers the rows after it anew.
template <typename Row>
void DeleteRow(std::vector<Row>& rows, size_t at) {
    if (at >= rows.size()) return;
    rows.erase(rows.begin() + std::ptrdiff_t(at));
    for (size_t i = at; i < rows.size(); ++i) rows[i].index = platform::CFormat("%d", int(i) + 1);
}

}  // namespace dorvek
