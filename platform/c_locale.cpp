#include "platform/c_locale.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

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
    va_copy(copy, args);
    char small[256];
    const int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return {};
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

double CStrToD(const char* text, size_t* used) {
    char* end = nullptr;
    const double v = strtod_l(text, &end, CLocale());
    if (used) *used = size_t(end - text);
    return v;
}

std::optional<double> ParseDouble(std::string_view text) {
    const std::string s(Trim(text));
    if (s.empty()) return std::nullopt;
    size_t used = 0;
    const double v = CStrToD(s.c_str(), &used);
    if (used != s.size()) return std::nullopt;
    return v;
}

std::optional<long long> ParseInt(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

}  // namespace platform
