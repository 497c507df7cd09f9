// Random bytes through the level file reader and, for every level line it finds, the order
// detection and the line computation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "level_report/core/level_file.h"
#include "level_report/core/level_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file =
        lunmark::ParseLevelFile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& line : file.lines) {
        const auto order = lunmark::DetectSurveyOrder(line.data, lunmark::kOrderUnknown);
        std::string message;
        lunmark::ComputeLevelLine(line.data, order.order, &message);
    }
    return 0;
}
