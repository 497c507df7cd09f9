#pragma once
// Coordinate records of stake-out results and transections come packed in base 62.
#include <string>
#include <string_view>

namespace dorvek {

// "<packed first><sign><packed second>,<tail>" -> "%.3lf,%.3lf" of the two coordinates, the
// tail from its comma on, CR LF. Digits 0-9, A-Z, a-z are worth 0-61; other characters are
// skipped. The first "+" or "-" splits the parts (values in millimetres); "-" negates the second
// coordinate, and a "-" before the first part negates the first.
std::string DecodeCoordinateRecord(std::string_view record);

}  // namespace dorvek
