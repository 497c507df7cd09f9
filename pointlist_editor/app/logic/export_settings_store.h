#pragma once
// The last choices of the ASCII export settings, section "AsciiLastExportedColumns" of the
// settings file: the "Overall" page's heading switch and texts, the "Point" page's switches.
#include <string>
#include <string_view>

#include "pointlist_editor/core/ascii_export.h"

namespace ostrin {

inline constexpr size_t kExportTextMax = 80;  // what the pages' text fields take

struct ExportGeneralValues {
    bool heading = true;
    std::string header;
    std::string footer;
};

struct ExportPointValues {
    bool coordinates = true;
    bool height = true;
    bool code = true;
    bool properties[8] = {};
};

// "HeadingExp" is on only when 1 (default 1); the texts read up to 127 characters.
ExportGeneralValues ReadExportGeneral(std::string_view ini_file);
bool WriteExportGeneral(std::string_view ini_file, const ExportGeneralValues& values);
// "Column23Exp", "Column4Exp", "Column5Exp" on with 1 or 5 (default 5), "Column6Exp" to
// "Column13Exp" only with 1.
ExportPointValues ReadExportPoints(std::string_view ini_file);
bool WriteExportPoints(std::string_view ini_file, const ExportPointValues& values);

ExportSettings ToExportSettings(const ExportGeneralValues& general,
                                const ExportPointValues& points);

}  // namespace ostrin
