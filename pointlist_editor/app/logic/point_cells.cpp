/*
 * Turns one point record into the texts of its grid cells and puts an edited text back. The
 * record's kind says which of N, E and H exist, and it alone decides whether a coordinate shows,
 * even when the double behind it holds a value. Showing multiplies by the display factor and
 * storing divides by it, so both need the factor of the same pair of units.
 */
#include "pointlist_editor/app/logic/point_cells.h"

#include <charconv>
#include <cmath>

#include "outside/grid/in_place_rules.h"

namespace ostrin {

bool KindHasNorth(int kind) {
    return kind == 1 || kind == 3 || kind == 4 || kind == 6;
}
bool KindHasEast(int kind) {
    return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}
bool KindHasHeight(int kind) {
    return kind == 2 || kind == 3 || kind == 6 || kind == 7;
}

uint8_t KindFromPresence(bool n, bool e, bool h) {
    if (n && e) return h ? kKindAll : kKindEastNorth;
    if (n) return h ? kKindNorthHeight : kKindNorth;
    if (e) return h ? kKindEastHeight : kKindEast;
    return h ? kKindHeight : kKindNone;
}

// With metres stored and US feet shown this is 1 / 0.3048006, about 3.2808, so 100 shows as
// 328.083 with three decimals.
double DisplayFactor(int document_unit, int display_unit) {
    return UnitFactor(document_unit) / UnitFactor(display_unit);
}

std::string CoordinateText(double value, double factor, int precision) {
    // The largest double has 309 digits before the point; with a sign, the point and 20 decimals
    // that makes 331 characters, so any result fits.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value * factor, std::chars_format::fixed,
                                 precision < 0    ? 0
                                 : precision > 20 ? 20
                                                  : precision);
    return r.ec == std::errc() ? std::string(buf, size_t(r.ptr - buf)) : std::string();
}

std::string CellText(const SpreadColumns& r, int col, double factor, int precision) {
    switch (col) {
        case kColId:
            return std::string(FieldText(r.point_id));
        case kColN:
            return KindHasNorth(r.kind) ? CoordinateText(r.north, factor, precision) : "";
        case kColE:
            return KindHasEast(r.kind) ? CoordinateText(r.east, factor, precision) : "";
        case kColH:
            return KindHasHeight(r.kind) ? CoordinateText(r.height, factor, precision) : "";
        case kColCodeCell:
            return std::string(FieldText(r.code));
        default:
            if (col >= 6 && col <= 13) return std::string(FieldText(r.attributes[col - 6]));
            return {};
    }
}

void StoreCellText(SpreadColumns& r, int col, std::string_view text, double factor, bool n, bool e,
                   bool h) {
    // Compares with the cut text, so entering the same text again, or a longer one with the same
    // beginning, writes nothing.
    auto store_text = [&](char(&field)[kTextField]) {
        if (FieldText(field) != text.substr(0, kTextField)) SetFieldText(field, text);
    };
    // A factor of 0 stores 0 instead of dividing by it.
    const double value = factor != 0 ? grid::ReadDecimalNumber(text) / factor : 0;
    switch (col) {
        case kColId:
            store_text(r.point_id);
            break;
        case kColN:
            r.north = value;
            break;
        case kColE:
            r.east = value;
            break;
        case kColH:
            r.height = value;
            break;
        case kColCodeCell:
            store_text(r.code);
            break;
        default:
            if (col >= 6 && col <= 13) store_text(r.attributes[col - 6]);
            break;
    }
    // Runs for the text columns too, so the caller must pass the presence of N, E and H as the
    // line stands after the edit, whichever cell changed.
    r.kind = KindFromPresence(n, e, h);
}

}  // namespace ostrin
