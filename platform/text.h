#pragma once
// The suite's data bytes are single-byte Windows-1252 text; std::string in the core holds them
// unchanged. These convert at the edges (UI, UTF-16 models).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined map to the C1
// control of the same value, so every byte survives a round trip.
PLATFORM_API std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; nullopt when a character has no place in the code page or the UTF-8
// is malformed (a file must never get a silently replaced character).
PLATFORM_API std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

PLATFORM_API std::u16string Cp1252ToUtf16(std::string_view bytes);
PLATFORM_API std::optional<std::string> Utf16ToCp1252(std::u16string_view text);

// ASCII-only case folding, as the Windows ANSI comparisons of names use it here.
PLATFORM_API char AsciiToUpper(char c);
PLATFORM_API char AsciiToLower(char c);
PLATFORM_API std::string ToUpperAscii(std::string_view s);
PLATFORM_API std::string ToLowerAscii(std::string_view s);
PLATFORM_API bool EqualsNoCase(std::string_view a, std::string_view b);
// <0, 0 or >0: ASCII letters without regard to case, then unsigned byte order; a prefix first.
PLATFORM_API int CompareNoCase(std::string_view a, std::string_view b);

// Blanks and tabs (and CR, LF) cut from both ends.
PLATFORM_API std::string_view Trim(std::string_view s);

// Which line ends a splitter accepts; LF always ends a line. Readers of files differ here on
// purpose, so each says its rule.
enum class LineEnds : unsigned {
    Lf = 0,
    CrLf = 1,     // one CR at the end of a line belongs to its end
    CrRunLf = 2,  // every CR at the end of a line belongs to its end (CR CR LF)
    Cr = 4,       // a lone CR ends a line too (CR LF stays one end)
};
constexpr LineEnds operator|(LineEnds a, LineEnds b) {
    return LineEnds(unsigned(a) | unsigned(b));
}
constexpr bool Has(LineEnds set, LineEnds flag) {
    return (unsigned(set) & unsigned(flag)) != 0;
}

// The lines of a text without their ends; the last line may lack its end, and an end at the
// very end adds no empty line.
PLATFORM_API std::vector<std::string_view> SplitLines(std::string_view text, LineEnds ends);

}  // namespace platform
