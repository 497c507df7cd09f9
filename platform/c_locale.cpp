/*
 * Formats and parses numbers under a private "C" locale, whatever locale the process has set.
 * Formatting switches the calling thread's locale for the length of the call, while the strtod
 * path passes the locale as an argument. The whole-text parsers trim first and then insist that
 * the number uses up all that remains.
 */
#include "platform/c_locale.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/text.h"

namespace platform {
namespace {

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Switches this thread to the "C" locale for a scope.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }

private:
    locale_t previous_;
};

}  // namespace

std::string CFormatV(const char* format, va_list args) {
    CLocaleScope scope;
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and `args` stays fresh for
    // a second pass.
    va_copy(copy, args);
    char small[256];
    const int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
    // The count leaves out the terminator: 255 characters still fit the buffer, 256 take the
    // second pass.
    if (size_t(n) < sizeof small) return std::string(small, n);
    std::string out(size_t(n) + 1, '\0');
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(n);
    return out;
}

std::string CFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = CFormatV(format, args);
    va_end(args);
    return out;
}

namespace detail {

long long ClampedInt(std::string_view digits, bool negative) {
    // The negative limit is 2^63, one more than the positive one, so the smallest long long is
    // reached exactly.
    const unsigned long long limit =
        negative ? 0ull - static_cast<unsigned long long>(std::numeric_limits<long long>::min())
                 : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    unsigned long long v = 0;
    for (const char c : digits) {
        const unsigned d = unsigned(c - '0');
        // Testing before multiplying avoids overflow. For a positive 9223372036854775808, v is
        // 922337203685477580 before the last digit and the bound is 922337203685477579, so v
        // becomes the limit and stays there.
        v = v <= (limit - d) / 10 ? v * 10 + d : limit;
    }
    return negative ? static_cast<long long>(0ull - v) : static_cast<long long>(v);
}

double LeadingDoubleByStrtod(std::string_view text, size_t skipped, size_t* used) {
    const std::string_view f = text.substr(skipped);
    // strtod needs a terminated copy; a short one stays on the stack.
    char small[128];
    std::string large;
    const char* copy = small;
    if (f.size() < sizeof small) {
        std::memcpy(small, f.data(), f.size());
        small[f.size()] = 0;
    } else {
        large.assign(f);
        copy = large.c_str();
    }
    char* end = nullptr;
    const double v = strtod_l(copy, &end, CLocale());
    const size_t n = size_t(end - copy);
    // For "  0x10" two blanks were skipped and four characters read, so `used` is 6.
    if (used) *used = n ? skipped + n : 0;
    return n ? v : 0.0;
}

}  // namespace detail

std::optional<double> ParseDouble(std::string_view text) {
    const std::string s(Trim(text));
    if (s.empty()) return std::nullopt;
    size_t used = 0;
    const double v = LeadingDouble(s, &used);
    // "1.5x" uses 3 of 4 characters and is refused; text without a number uses 0 and is refused
    // too.
    if (used != s.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Unlike LeadingInt, a value beyond long long is refused here, not clamped.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace platform
