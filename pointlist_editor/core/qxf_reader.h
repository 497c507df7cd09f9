#pragma once
// Reads a QXF coordinate file (8- or 16-character words, decided per line) into the row table.
#include <string>
#include <string_view>

namespace ostrin {

class CDataManager;

// 1 on success (also when incomplete rows were dropped, which is reported); 0 when the file
// cannot be opened (no message) or is corrupted (reported; the rows read so far stay).
bool ReadQxfFile(CDataManager& dm, const std::string& path);
// The same over bytes in memory.
bool ReadQxfBytes(CDataManager& dm, std::string_view bytes);

}  // namespace ostrin
