#pragma once
// Which grid columns show: thirteen flags in the order of the keys "Column1Used" to
// "Column13Used" of section "UsedColumns" (point id, N, E, H, code, attributes 1 to 8).
#include <array>
#include <string_view>

namespace ostrin {

struct ColumnFlags {
    // At construction only the code column is on.
    std::array<int, 13> used = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Keys 1 to 5 switch their flag on with 1 or 5 (a missing key reads 5), keys 6 to 13 only
// with 1; no value switches a flag off.
void LoadColumnSettings(std::string_view ini_file, ColumnFlags& flags);
bool SaveColumnSettings(std::string_view ini_file, const ColumnFlags& flags);

// The width of grid column 2 to 13 for the flags (N and E both follow the N flag), and the
// number of shown columns counting the point id.
int ColumnWidthFor(const ColumnFlags& flags, int col, int width);
int VisibleColumnCount(const ColumnFlags& flags);

}  // namespace ostrin
