#include "alignment_editor/link/coordinate_record.h"

#include <cstdint>

#include "platform/c_locale.h"

namespace dorvek {
namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// The base-62 value of the digits of `part`, the last one lowest; other characters are skipped.
// Millimetres in 64 bits, since grid northings of several million metres do not fit 32; a part
// longer than any coordinate wraps, which is defined for unsigned numbers.
uint64_t Base62(std::string_view part) {
    uint64_t value = 0, power = 1;
    for (size_t i = part.size(); i-- > 0;) {
        const int v = DigitValue(part[i]);
        if (v < 0) continue;
        value += uint64_t(v) * power;
        power *= 62;
    }
    return value;
}

}  // namespace

std::string DecodeCoordinateRecord(std::string_view record) {
    const size_t comma = record.find(',');
    const std::string_view field = record.substr(0, comma);
    const std::string_view tail = comma == std::string_view::npos ? "" : record.substr(comma);

    // The last sign of the field splits it: the second coordinate after it, the first before.
    const size_t sign = field.find_last_of("+-");
    double first = 0, second = 0;
    if (sign == std::string_view::npos) {
        second = double(Base62(field));  // no sign: undivided, as the instrument gave it
    } else {
        const std::string_view head = field.substr(0, sign);
        second = double(Base62(field.substr(sign + 1))) / 1000.0;
        if (field[sign] == '-' && second != 0) second = -second;
        first = double(Base62(head)) / 1000.0;
        // A "-" before every digit of the first part is its sign; signs among its digits are
        // skipped like any other character.
        size_t first_digit = 0;
        while (first_digit < head.size() && DigitValue(head[first_digit]) < 0) ++first_digit;
        if (head.substr(0, first_digit).find('-') != std::string_view::npos && first != 0)
            first = -first;
    }
    std::string out = platform::CFormat("%.3f,%.3f", first, second);
    out.append(tail);
    out.append("\r\n");
    return out;
}

}  // namespace dorvek
