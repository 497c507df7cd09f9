#include "project_db/views/core/time_zone.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace merrow_views {

double ComputerTimeZone() {
    tzset();
    // `timezone` holds the standard offset in seconds west of Greenwich.
    const long east = -timezone;
    const long hours = east / 3600;
    const long minutes = std::labs(east % 3600) / 60;
    const double days = (double(std::labs(hours)) * 3600.0 + double(minutes) * 60.0) / 86400.0;
    return hours < 0 ? -days : days;
}

HoursMinutes SplitTimeZone(double days) {
    // A damaged blob may hold any number; no zone lies beyond a day.
    const double length = std::isfinite(days) ? std::fmin(std::fabs(days), 1e6) : 0.0;
    const long long seconds = std::llround(length * 86400.0);
    HoursMinutes hm;
    hm.hours = int(seconds / 3600);
    hm.minutes = int(seconds / 60 % 60);
    if (days < 0) hm.hours = -hm.hours;
    return hm;
}

double JoinTimeZone(int hours, int minutes) {
    const double days = (std::abs(hours) * 3600.0 + std::abs(minutes) * 60.0) / 86400.0;
    return hours < 0 ? -days : days;
}

}  // namespace merrow_views
