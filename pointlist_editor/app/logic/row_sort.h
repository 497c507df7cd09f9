#pragma once
// The point grid's sort by a column heading: point ids by number when every id reads as one
// (else by text), coordinates by value, codes and attributes by text without regard to case.
// For columns 1 to 4 the rows without a point id stay behind the others in their order.
#include "pointlist_editor/core/spread_columns.h"

namespace ostrin {

void SortRows(RowTable& rows, int col, bool ascending);

}  // namespace ostrin
