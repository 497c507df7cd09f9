#pragma once
// The object records that the loader's upload calls take, as the package description reader
// fills them. Field order follows the records of the remote-call library; the coding onto the
// wire is that library's job, so these are plain value types.
//
// Fixed text fields hold up to their size: a shorter text is followed by a zero byte, a text
// of the full size has none (use FieldText to read one).
#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace ulmar {

template <size_t N>
using TextField = std::array<char, N>;

// The text of a fixed field: up to the first zero byte, at most N characters.
template <size_t N>
std::string FieldText(const TextField<N>& field) {
    size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field.data(), n);
}

struct LdrGenObj {  // general header
    uint16_t header_word = 0;
    int32_t type = 0;
    uint16_t major = 0;
    uint16_t minor = 0;
    TextField<20> name{};
    std::array<uint32_t, 4> words{};
};

struct LdrObjGen1100 {  // general header of the 1100 series
    uint16_t header_word = 0;
    uint16_t type = 0;
    int16_t major = 0;
    int16_t minor = 0;
    int16_t build = 0;
    TextField<20> name{};
    std::array<uint32_t, 4> words{};
};

struct LdrObjText {  // type 0
    TextField<20> name{};
    int16_t field1 = 0;
    int32_t field2 = 0;
    uint8_t field3 = 0;
    int16_t field4 = 0;
    uint16_t field5 = 0;
    uint8_t charset = 0;
};

struct LdrObjText1100 : LdrObjText {  // types 100 and 107
    TextField<20> text1{};
    TextField<16> text2{};
};

struct LdrObjChrset {   // type 1
    int16_t field = 0;  // its first byte is the character-set number
    int16_t count = 0;
    std::array<uint8_t, 310> entries{};  // `count` entries of 31 bytes
};

struct LdrObjChrset1100 {  // type 101
    int16_t field = 0;
    uint8_t byte1 = 0;
    uint8_t byte2 = 0;
    int16_t count = 0;
    std::array<uint8_t, 310> entries{};
};

struct LdrNamedLong {
    TextField<20> name{};
    uint32_t value = 0;
};
struct LdrShortNamed {
    TextField<10> name{};
    int16_t value1 = 0;
    uint32_t value2 = 0;
};

struct LdrObjC {  // types 2 and 102
    std::array<LdrNamedLong, 3> fixed{};
    int16_t count1 = 0;
    std::array<LdrNamedLong, 20> table1{};
    int16_t field = 0;
    int16_t count2 = 0;
    std::array<LdrShortNamed, 15> table2{};
    char last = 0;
};

struct LdrNamedShort {
    TextField<20> name{};
    int16_t value = 0;
};

struct LdrObjBasic {  // types 3 and 103
    std::array<LdrNamedShort, 3> fixed{};
    int16_t count = 0;
    std::array<LdrNamedShort, 20> table{};
    std::array<uint32_t, 4> words{};
};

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
using ObjRecord =
    std::variant<std::monostate, LdrObjText, LdrObjChrset, LdrObjC, LdrObjBasic, LdrObjType4>;
using ObjRecord1100 = std::variant<std::monostate, LdrObjText1100, LdrObjChrset1100, LdrObjC,
                                   LdrObjBasic, LdrObjSmall1100>;

}  // namespace ulmar
