#pragma once
// Writes the row table as tab-separated text with the columns chosen in the export settings.
#include <string>

namespace ostrin {

class CDataManager;

struct ExportSettings {
    bool coordinates = true;  // X (north) and Y (east)
    bool height = true;
    bool code = false;
    bool properties[8] = {};
    std::string header;
    std::string footer;
    bool heading = true;
};

// 1 after writing; 0 when the settings sheet was cancelled or the file cannot be written.
bool WriteAsciiExport(const std::string& path, const CDataManager& dm);
// The text of the export (CR LF line ends).
std::string FormatAsciiExport(const CDataManager& dm, const ExportSettings& settings);

}  // namespace ostrin
