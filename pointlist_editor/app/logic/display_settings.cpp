/*
 * Checks, reads and writes the pair of unit and precision. Parsing ends in IsOfferedDisplay, so
 * its result is always an offered pair; PrecisionChoices spells out the same ranges again, and
 * both have to change together.
 */
#include "pointlist_editor/app/logic/display_settings.h"

#include "platform/c_locale.h"

namespace ostrin {

bool IsOfferedDisplay(int unit, int precision) {
    if (unit == 1) return precision >= 3 && precision <= 5;
    if (unit == 2) return precision >= 3 && precision <= 4;
    return false;
}

DisplaySettings ParseStoredDefault(std::string_view text) {
    // Split at '/': the first piece is the unit (1 without one), the second the precision
    // (3 without one), each a leading decimal number kept in a byte.
    std::vector<std::string_view> pieces;
    size_t pos = 0;
    // The <= lets pos equal the size after a trailing slash, where substr still gives an empty
    // piece.
    while (pos <= text.size()) {
        const size_t slash = text.find('/', pos);
        const std::string_view piece =
            text.substr(pos, slash == std::string_view::npos ? text.npos : slash - pos);
        // Empty pieces are dropped, which shifts the later ones forward: "2//4" reads as 2/4,
        // while "/4" reads as unit 4 and falls back to 1/3.
        if (!piece.empty()) pieces.push_back(piece);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    int unit = pieces.empty() ? 1 : int(uint8_t(platform::LeadingInt(pieces[0])));
    int precision = pieces.size() < 2 ? 3 : int(uint8_t(platform::LeadingInt(pieces[1])));
    if (!IsOfferedDisplay(unit, precision)) {
        unit = 1;
        precision = 3;
    }
    return {uint8_t(precision), uint8_t(unit)};
}

std::string FormatStoredDefault(const DisplaySettings& s) {
    return platform::CFormat("%i/%i", int(s.unit), int(s.precision));
}

std::vector<int> PrecisionChoices(int unit) {
    if (unit == 1) return {3, 4, 5};
    if (unit == 2) return {3, 4};
    return {};
}

std::string ResolutionText(int precision) {
    double value = 1;
    // Precision 4 divides four times and prints "0.0001"; precision 0 leaves "1".
    for (int i = 0; i < precision; ++i) value /= 10;
    return platform::CFormat("%1.*lf", precision, value);
}

}  // namespace ostrin
