#pragma once
// Points in time and spans of time as modified Julian dates: a time is days since 17 November
// 1858 00:00 in local time, the fraction being the time of day; a span is a count of days.
// Both format with strftime-like patterns, always in the "C" locale.
#include <ctime>
#include <string>

class CTimeEx {
public:
    CTimeEx() = default;
    explicit CTimeEx(double mjd) : mjd_(mjd) {}

    // The current local time.
    static double CurrentTime();
    // A calendar time as local time.
    static double FromTime(std::time_t t);

    void Mjd(double mjd) { mjd_ = mjd; }
    double Mjd() const { return mjd_; }

    // The time, to the second, through strftime's conversions in the "C" locale. The flag is
    // kept for callers; 0 formats the time as it is held. A time outside the years 1 to 9999
    // (or not a number) gives an empty text.
    std::string Format(const char* pattern, int flag) const;

private:
    double mjd_ = 0;
};

class CTimeSpanEx {
public:
    CTimeSpanEx() = default;
    explicit CTimeSpanEx(double days) { Mjd(days); }

    // The span as days; a negative span is held as its length.
    void Mjd(double days);
    double Mjd() const { return double(seconds_) / 86400.0; }

    long long GetDays() const { return seconds_ / 86400; }
    int GetHours() const { return int(seconds_ / 3600 % 24); }
    int GetMinutes() const { return int(seconds_ / 60 % 60); }
    int GetSeconds() const { return int(seconds_ % 60); }
    long long GetTotalSeconds() const { return seconds_; }

    // "%D" the whole days, "%H" the hours of the day (00-23), "%M" the minutes, "%S" the
    // seconds (two digits each), "%%" a percent sign; any other character is copied. The flag
    // is kept for callers.
    std::string Format(const char* pattern, int flag) const;

private:
    long long seconds_ = 0;  // rounded to the second
};
