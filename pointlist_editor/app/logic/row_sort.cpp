/*
 * Sorts the point rows in place by one grid column. For the id and the coordinates SortRows first
 * moves the rows with an empty id to the end, then sorts only the part in front of them. The
 * comparisons must form a strict order, since std::sort has undefined behaviour without one, and
 * rows that compare equal may end up in any order among themselves.
 */
#include "pointlist_editor/app/logic/row_sort.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/c_locale.h"
#include "platform/text.h"
#include "pointlist_editor/app/logic/point_cells.h"

namespace ostrin {
namespace {

// "%d" of the id: a leading number, 0 when there is none.
int IdNumber(const SpreadColumns& r) {
    const long long v = platform::LeadingInt(FieldText(r.point_id));
    // Holds a number beyond the int range at its limit; a plain cast could wrap it to 0, which
    // SortRows takes for an id without a number.
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A NaN would break the sort's order: it counts as the smallest value.
double Ordered(double v) {
    return std::isnan(v) ? -HUGE_VAL : v;
}

// The column must be 1, 5 or 6 to 13: a coordinate column would give a negative attribute index.
std::string_view TextOf(const SpreadColumns& r, int col) {
    if (col == kColId) return FieldText(r.point_id);
    if (col == kColCodeCell) return FieldText(r.code);
    return FieldText(r.attributes[col - 6]);
}

template <class Key>
void SortBy(RowTable::iterator first, RowTable::iterator last, bool ascending, Key key) {
    std::sort(first, last, [&](const SpreadColumns& a, const SpreadColumns& b) {
        // Descending swaps the operands. Negating the ascending result would make equal keys less
        // than each other and break the strict order.
        return ascending ? key(a) < key(b) : key(b) < key(a);
    });
}

void SortByText(RowTable::iterator first, RowTable::iterator last, int col, bool ascending) {
    std::sort(first, last, [&](const SpreadColumns& a, const SpreadColumns& b) {
        const int c = platform::CompareNoCase(TextOf(a, col), TextOf(b, col));
        return ascending ? c < 0 : c > 0;
    });
}

}  // namespace

void SortRows(RowTable& rows, int col, bool ascending) {
    if (col < 1 || col > 13) return;
    auto last = rows.end();
    if (col <= 4)  // rows without a point id go behind, in their order
        last = std::stable_partition(rows.begin(), rows.end(), [](const SpreadColumns& r) {
            return !FieldText(r.point_id).empty();
        });
    switch (col) {
        case kColId: {
            // A single id that reads 0, be it a text such as B or the number 0 itself, puts the
            // whole column in text order, where 10 comes before 9.
            const bool by_number = std::all_of(
                rows.begin(), last, [](const SpreadColumns& r) { return IdNumber(r) != 0; });
            if (by_number)
                SortBy(rows.begin(), last, ascending, IdNumber);
            else
                SortByText(rows.begin(), last, col, ascending);
            break;
        }
        case kColN:
            SortBy(rows.begin(), last, ascending,
                   [](const SpreadColumns& r) { return Ordered(r.north); });
            break;
        case kColE:
            SortBy(rows.begin(), last, ascending,
                   [](const SpreadColumns& r) { return Ordered(r.east); });
            break;
        case kColH:
            SortBy(rows.begin(), last, ascending,
                   [](const SpreadColumns& r) { return Ordered(r.height); });
            break;
        default:
            // Columns 5 to 13 come here with the whole table, rows without an id included.
            SortByText(rows.begin(), last, col, ascending);
            break;
    }
}

}  // namespace ostrin
