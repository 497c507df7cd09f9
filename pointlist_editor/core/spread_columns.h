#pragma once
// The point-list editor's row record: one point per grid line, values always in metres.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ostrin {

// Length unit codes of the point list.
enum : uint8_t { kUnitMetre = 1, kUnitUsFoot = 2, kUnitIntFoot = 3 };

// Metres per unit; any code but the two feet counts as metre.
inline double UnitFactor(int unit) {
    if (unit == kUnitUsFoot) return 0.3048006096012192;
    if (unit == kUnitIntFoot) return 0.3048;
    return 1.0;
}

// Coordinate kind: which coordinates hold values.
enum : uint8_t {
    kKindNone = 0,
    kKindEastNorth = 1,
    kKindHeight = 2,
    kKindAll = 3,
    kKindNorth = 4,
    kKindEast = 5,
    kKindNorthHeight = 6,
    kKindEastHeight = 7,
};
inline bool IsCompleteKind(int kind) {
    return kind >= 1 && kind <= 3;
}

constexpr size_t kTextField = 16;

struct SpreadColumns {
    double east = 0;
    double north = 0;
    double height = 0;
    char point_id[kTextField] = {};
    char code[kTextField] = {};
    char attributes[8][kTextField] = {};
    uint8_t kind = 0;
    double target_east = 0, target_north = 0, target_height = 0;
    double station_east = 0, station_north = 0, station_height = 0;
    // Non-zero when QXF word 81..86 was read for this row.
    int32_t word_flags[6] = {};
};

// A 16-character field: NUL-terminated when shorter.
inline std::string_view FieldText(const char (&field)[kTextField]) {
    const void* nul = std::memchr(field, 0, kTextField);
    return {field, nul ? size_t(static_cast<const char*>(nul) - field) : kTextField};
}
inline void SetFieldText(char (&field)[kTextField], std::string_view text) {
    const size_t n = text.size() < kTextField ? text.size() : kTextField;
    std::memset(field, 0, kTextField);
    if (n) std::memcpy(field, text.data(), n);
}

}  // namespace ostrin
