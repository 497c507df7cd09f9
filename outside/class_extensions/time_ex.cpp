/*
 * Turns system time into modified Julian dates that already hold local time, and writes dates and
 * spans as text. The zone's offset is added once, when a date is made, so Format breaks the date
 * down with gmtime_r and applies no zone again. Spans are held as whole seconds and have a small
 * formatter of their own.
 */
#include "outside/class_extensions/time_ex.h"

#include <locale.h>

#include <cmath>

#include "platform/c_locale.h"

namespace {

// 1 January 1970 as a modified Julian date.
constexpr double kUnixEpochMjd = 40587.0;
// 1 January of the years 1 and 10000 as modified Julian dates.
constexpr double kFirstMjd = -678575.0;
constexpr double kLastMjd = 2973484.0;

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

}  // namespace

double CTimeEx::CurrentTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_gmtoff counts seconds east of UTC: three hours east gives 10800, which adds 0.125 of a
    // day.
    const double seconds = double(now.tv_sec) + double(local.tm_gmtoff) + now.tv_nsec / 1e9;
    return kUnixEpochMjd + seconds / 86400.0;
}

double CTimeEx::FromTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return kUnixEpochMjd + double(t + local.tm_gmtoff) / 86400.0;
}

std::string CTimeEx::Format(const char* pattern, int) const {
    // Checked before llround, whose result is unspecified for a value that is not a number or too
    // large.
    if (pattern == nullptr || !std::isfinite(mjd_) || mjd_ < kFirstMjd || mjd_ >= kLastMjd)
        return {};
    // The date already holds local time: broken down as it stands, without a zone.
    const std::time_t t = std::time_t(std::llround((mjd_ - kUnixEpochMjd) * 86400.0));
    std::tm parts{};
    if (gmtime_r(&t, &parts) == nullptr) return {};
    char buffer[512];
    // strftime_l gives 0 when the text does not fit into the buffer, so an overlong text comes out
    // empty.
    const size_t n = strftime_l(buffer, sizeof buffer, pattern, &parts, CLocale());
    return std::string(buffer, n);
}

void CTimeSpanEx::Mjd(double days) {
    const double seconds = std::fabs(days) * 86400.0;
    // A span beyond any date this system keeps is held at that bound.
    seconds_ = std::isfinite(seconds) && seconds < 1e15 ? std::llround(seconds) : 0;
}

std::string CTimeSpanEx::Format(const char* pattern, int) const {
    std::string out;
    if (pattern == nullptr) return out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        // A percent sign at the very end has no letter to go with it and is copied.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'D':
                out += platform::CFormat("%lld", GetDays());
                break;
            case 'H':
                out += platform::CFormat("%02d", GetHours());
                break;
            case 'M':
                out += platform::CFormat("%02d", GetMinutes());
                break;
            case 'S':
                out += platform::CFormat("%02d", GetSeconds());
                break;
            case '%':
                out += '%';
                break;
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}
