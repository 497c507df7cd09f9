#pragma once
// Time-zone offsets as the project settings keep them: days, east of Greenwich positive, 10.0
// meaning "not set".
namespace merrow_views {

inline constexpr double kTimeZoneNotSet = 10.0;

struct HoursMinutes {
    int hours = 0;    // negative west of Greenwich
    int minutes = 0;  // 0 ... 59
};

// The computer's zone: the local zone's standard offset (daylight saving not applied), in
// whole hours and minutes, the sign taken from the hours.
double ComputerTimeZone();
// The shown hours (negated west of Greenwich) and minutes of an offset.
HoursMinutes SplitTimeZone(double days);
// |hours| hours and |minutes| minutes as days, negated when the hours are below 0.
double JoinTimeZone(int hours, int minutes);

}  // namespace merrow_views
