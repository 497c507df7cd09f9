#pragma once
// The parser hands out UTF-8; the suite's texts are Windows-1252 bytes.
#include <string>
#include <string_view>

namespace formats {

// A character that Windows-1252 lacks, or a malformed sequence, becomes "?".
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace formats
