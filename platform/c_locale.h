#pragma once
// Numbers as text never depend on the process locale (Qt sets it from the environment):
// every format and parse of the core goes through here.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// printf-style formatting in the "C" locale.
PLATFORM_API std::string CFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
PLATFORM_API std::string CFormatV(const char* format, va_list args);

// Which characters a leading-number reader skips before the number.
enum class LeadingSpace {
    CSpace,  // blank, tab, CR, LF, VT, FF, as atoi and strtod skip them
    Blanks,  // blank and tab only
};

namespace detail {
inline size_t SkipLeadingSpace(std::string_view text, LeadingSpace space) {
    size_t i = 0;
    if (space == LeadingSpace::CSpace)
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    else
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i;
}
// The value of a run of decimal digits too long to be sure it fits, clamped to long long.
PLATFORM_API long long ClampedInt(std::string_view digits, bool negative);
// strtod under the "C" locale on `text` from `skipped` on.
PLATFORM_API double LeadingDoubleByStrtod(std::string_view text, size_t skipped, size_t* used);
}  // namespace detail

// The leading number of `text` as atoi/atof read it in the "C" locale: spaces, a sign, then
// the number, ending at the first other character. `used` (optional) receives the count of
// characters read, 0 when there is no number (and the result is 0). Both are inline, so that
// readers of large files and sort comparisons keep them in their loops.
// An integer beyond long long is clamped to it.
inline long long LeadingInt(std::string_view text, size_t* used = nullptr,
                            LeadingSpace space = LeadingSpace::CSpace) {
    size_t i = detail::SkipLeadingSpace(text, space);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t digits = i;
    unsigned long long n = 0;  // wraps on a long number, which is read again below
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
    if (used) *used = i == digits ? 0 : i;
    // Eighteen digits always fit.
    if (i - digits > 18) return detail::ClampedInt(text.substr(digits, i - digits), negative);
    return negative ? static_cast<long long>(0ull - n) : static_cast<long long>(n);
}

// Every form strtod reads (exponents, hex, "inf", "nan"); a magnitude beyond double is ±inf.
inline double LeadingDouble(std::string_view text, size_t* used = nullptr,
                            LeadingSpace space = LeadingSpace::CSpace) {
    const size_t skipped = detail::SkipLeadingSpace(text, space);
    // Plain decimal numbers, where from_chars reads what strtod reads. Anything else (a sign
    // after '+', hex, "inf", "nan", out of range) goes to strtod; those show in the first four
    // characters.
    const bool plus = skipped < text.size() && text[skipped] == '+';
    const std::string_view body = text.substr(skipped + plus);
    if (!body.empty() && ((body.front() >= '0' && body.front() <= '9') || body.front() == '.' ||
                          (!plus && body.front() == '-'))) {
        if (body.substr(0, 4).find_first_of("xXiInN") == std::string_view::npos) {
            double v = 0;
            const auto r = std::from_chars(body.data(), body.data() + body.size(), v);
            if (r.ec == std::errc()) {
                if (used) *used = size_t(r.ptr - text.data());
                return v;
            }
        }
    }
    return detail::LeadingDoubleByStrtod(text, skipped, used);
}

// Whole-text parses: nullopt unless the trimmed text is one number and nothing else.
PLATFORM_API std::optional<double> ParseDouble(std::string_view text);
PLATFORM_API std::optional<long long> ParseInt(std::string_view text);

}  // namespace platform
