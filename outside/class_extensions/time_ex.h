#pragma once
// Points in time as modified Julian dates: days since 17 November 1858 00:00, the fraction
// being the time of day.
#include <ctime>

class CTimeEx {
public:
    // The current local time.
    static double CurrentTime();
    // A calendar time as local time.
    static double FromTime(std::time_t t);
};
