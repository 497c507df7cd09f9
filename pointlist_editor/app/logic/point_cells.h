#pragma once
// One point record as the cells of its grid line, and a cell's text back into the record.
// Grid columns: 0 line number, 1 point id, 2 N, 3 E, 4 H, 5 code, 6 to 13 attributes 1 to 8.
#include <cstdint>
#include <string>
#include <string_view>

#include "pointlist_editor/core/spread_columns.h"

namespace ostrin {

inline constexpr int kGridColumns = 14;
enum : int { kColLine = 0, kColId = 1, kColN = 2, kColE = 3, kColH = 4, kColCodeCell = 5 };

bool KindHasNorth(int kind);
bool KindHasEast(int kind);
bool KindHasHeight(int kind);
// The kind from which of N, E and H hold a text.
uint8_t KindFromPresence(bool north, bool east, bool height);

// The display factor: the document unit's metres over the display unit's.
double DisplayFactor(int document_unit, int display_unit);
// A stored coordinate as the grid shows it: value x factor with `precision` decimals.
std::string CoordinateText(double value, double factor, int precision);

// The text of cell `col` (1 to 13) of `record`; "" for a coordinate its kind does not name.
std::string CellText(const SpreadColumns& record, int col, double factor, int precision);

// Stores the text of cell `col` into `record`: a text field takes it cut to 16 characters, a
// coordinate its leading decimal number (0 when none) divided by the factor. The kind then
// follows the texts of N, E and H in the line (`present_*`: not empty).
void StoreCellText(SpreadColumns& record, int col, std::string_view text, double factor,
                   bool present_n, bool present_e, bool present_h);

}  // namespace ostrin
