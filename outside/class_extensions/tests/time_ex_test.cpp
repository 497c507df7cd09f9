/*
 * Checks the conversion from system time to local modified Julian dates under two fixed time
 * zones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "outside/class_extensions/time_ex.h"
#include "platform/testing/scoped_env.h"

namespace {

TEST(TimeEx, DatesAreDaysSinceTheMjdEpochInLocalTime) {
    platform::testing::ScopedEnv tz("TZ", "UTC");
    // localtime_r is not bound to read TZ by itself, so tzset has to follow a change to it.
    tzset();
    EXPECT_DOUBLE_EQ(CTimeEx::FromTime(0), 40587.0);
    EXPECT_DOUBLE_EQ(CTimeEx::FromTime(86400 + 43200), 40588.5);
    {
        platform::testing::ScopedEnv east("TZ", "XYZ-3");  // three hours east of UTC
        tzset();
        EXPECT_NEAR(CTimeEx::FromTime(0), 40587.0 + 3.0 / 24.0, 1e-9);
        const double now = CTimeEx::CurrentTime();
        EXPECT_NEAR(now, CTimeEx::FromTime(std::time(nullptr)), 2.0 / 86400.0);
    }
    tzset();
}

}  // namespace
