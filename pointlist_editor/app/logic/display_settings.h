#pragma once
// The display settings of the point grid (decimals shown and length unit) and their stored
// default, "unit/precision" in the program profile's unnamed value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrin {

struct DisplaySettings {
    uint8_t precision = 3;
    uint8_t unit = 1;
    bool operator==(const DisplaySettings&) const = default;
};

// Metres with 3 to 5 decimals, US survey feet with 3 or 4: the pairs the settings dialog
// offers and the QXF words can carry.
bool IsOfferedDisplay(int unit, int precision);

// The stored default as text: "2/4" gives unit 2, precision 4; "2" precision 3; "" 1/3. A pair
// that is not offered reads as 1/3, so that no document starts with data it cannot save.
DisplaySettings ParseStoredDefault(std::string_view text);
std::string FormatStoredDefault(const DisplaySettings& settings);

// The precisions the dialog lists for a unit (3, 4, 5 for metres; 3, 4 for feet); empty for
// any other unit.
std::vector<int> PrecisionChoices(int unit);
// 10 to the power of -precision with that many decimals: "0.001".
std::string ResolutionText(int precision);

}  // namespace ostrin
