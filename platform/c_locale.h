#pragma once
// Numbers as text never depend on the process locale (Qt sets it from the environment):
// every format and parse of the core goes through here.
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// printf-style formatting in the "C" locale.
PLATFORM_API std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
PLATFORM_API std::string CFormatV(const char* format, va_list args);

// strtod in the "C" locale; `end` (optional) receives the count of characters used.
PLATFORM_API double CStrToD(const char* text, size_t* used = nullptr);
// Whole-text parses: nullopt unless the trimmed text is one number and nothing else.
PLATFORM_API std::optional<double> ParseDouble(std::string_view text);
PLATFORM_API std::optional<long long> ParseInt(std::string_view text);

}  // namespace platform
