#pragma once
// Numbers as text never depend on the process locale (Qt sets it from the environment):
// every format and parse of the core goes through here.
#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting in the "C" locale.
std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string CFormatV(const char* format, va_list args);

// Which characters a leading-number reader skips before the number.
enum class LeadingSpace {
    CSpace,  // blank, tab, CR, LF, VT, FF, as atoi and strtod skip them
    Blanks,  // blank and tab only
};

// The leading number of `text` as atoi/atof read it in the "C" locale: spaces, a sign, then
// the number, ending at the first other character. `used` (optional) receives the count of
// characters read, 0 when there is no number (and the result is 0).
// An integer beyond long long is clamped to it.
long long LeadingInt(std::string_view text, size_t* used = nullptr,
                     LeadingSpace space = LeadingSpace::CSpace);
// Every form strtod reads (exponents, hex, "inf", "nan"); a magnitude beyond double is ±inf.
double LeadingDouble(std::string_view text, size_t* used = nullptr,
                     LeadingSpace space = LeadingSpace::CSpace);
// Whole-text parses: nullopt unless the trimmed text is one number and nothing else.
std::optional<double> ParseDouble(std::string_view text);
std::optional<long long> ParseInt(std::string_view text);

}  // namespace platform
