#pragma once
// The object records that the package description reader fills. Those that the loader's upload
// calls take are the remote-call library's own records, so a header and a record read from a
// file go to the instrument as they are; the records of types 4 and 104 to 111, which no upload
// call of the library takes, are the engine's.
//
// Which field of the library's records holds what the reader fills:
//   LDR_GEN_OBJ_TY:        kind = header word, object_type = type, a = major, b = minor,
//                          name, v = the four header words
//   LDR_OBJ_GEN_1100_TYPE: kind = header word, flags = type, a = major, b = minor, c = build,
//                          name, v = the four header words
//
// Fixed text fields hold up to their size: a shorter text is followed by a zero byte, a text
// of the full size has none (use FieldText to read one).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "instrument_rpc/garvik107.h"

namespace ulmar {

// The text of a fixed field: up to the first zero byte, at most N characters.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field, n);
}

struct LdrObjType4 {  // type 4, 31 bytes
    int16_t field1 = 0;
    uint8_t field2 = 0;
    std::array<int16_t, 2> shorts{};
    std::array<uint32_t, 6> longs{};
};

struct LdrObjSmall1100 {  // types 104, 105, 106, 108 and 111, 32 bytes
    std::array<uint8_t, 2> bytes{};
    std::array<int16_t, 3> shorts{};
    std::array<uint32_t, 6> longs{};
};

// The object record buffer: empty, or the record of the type that was read.
using ObjRecord = std::variant<std::monostate, LDR_OBJ_TEXT_TY, LDR_OBJ_CHRSET_TY, LDR_OBJ_C_TY,
                               LDR_OBJ_BASIC_TY, LdrObjType4>;
using ObjRecord1100 = std::variant<std::monostate, LDR_OBJ_TEXT_1100_TYPE, LDR_OBJ_CHRSET_1100_TYPE,
                                   LDR_OBJ_C_1100_TYPE, LDR_OBJ_BASIC_1100_TYPE, LdrObjSmall1100>;

}  // namespace ulmar
