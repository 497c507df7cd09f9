#pragma once
// Writes the row table as a QXF file with 8- or 16-character words.
#include <cstdint>
#include <optional>
#include <string>

namespace ostrin {

class CDataManager;

// 1 after writing every row. 0 when the path is empty, when the data cannot be represented
// (reported, nothing written) or when the file cannot be written (reported).
bool WriteQxfFile(const CDataManager& dm, const std::string& path, int file_kind);

// The text of the whole file, or nullopt with `problem` set when a row cannot be written.
std::optional<std::string> FormatQxf(const CDataManager& dm, int file_kind, std::string* problem);

// floor(value in the data unit x 10^decimals + 0.5).
double ToQxfInteger(const CDataManager& dm, double value);
// The units digit for the data unit and decimals, or 0 when that pair has none.
char QxfUnitDigit(const CDataManager& dm);

}  // namespace ostrin
