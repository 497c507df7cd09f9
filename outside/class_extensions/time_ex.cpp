#include "outside/class_extensions/time_ex.h"

namespace {

// 1 January 1970 as a modified Julian date.
constexpr double kUnixEpochMjd = 40587.0;

}  // namespace

double CTimeEx::CurrentTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const double seconds = double(now.tv_sec) + double(local.tm_gmtoff) + now.tv_nsec / 1e9;
    return kUnixEpochMjd + seconds / 86400.0;
}

double CTimeEx::FromTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return kUnixEpochMjd + double(t + local.tm_gmtoff) / 86400.0;
}
