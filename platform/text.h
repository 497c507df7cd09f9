#pragma once
// The suite's data bytes are single-byte Windows-1252 text; std::string in the core holds them
// unchanged. These convert at the edges (UI, UTF-16 models).
#include <optional>
#include <string>
#include <string_view>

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

// Blanks and tabs (and CR, LF) cut from both ends.
PLATFORM_API std::string_view Trim(std::string_view s);

}  // namespace platform
