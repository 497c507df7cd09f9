/*
 * Checks that time limits are measured on the current clock, using a fake clock that moves only
 * when told to or when something waits on it. ScopedClock puts the fake in force and must outlive
 * the deadlines' use, since they ask for the time again at each query. The last test carries this
 * through to polling a real pipe.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "platform/clock.h"
#include "platform/deadline.h"

namespace platform {
namespace {

TEST(Deadline, CountsDownOnTheClockInForce) {
    FakeClock fake(5000);
    ScopedClock scope(fake);
    const Deadline d(300);
    EXPECT_FALSE(d.Expired());
    EXPECT_EQ(d.RemainingMs(), 300u);
    // A slice is the smaller of the wish and the time left: 20 of 300 here, but 10 once 290 have
    // passed.
    EXPECT_EQ(d.SliceMs(20), 20u);
    EXPECT_EQ(d.PollMs(), 300);
    fake.Advance(290);
    EXPECT_EQ(d.SliceMs(20), 10u);
    // The deadline counts as expired at the exact end, with 0 left, not one step later.
    fake.Advance(10);
    EXPECT_TRUE(d.Expired());
    fake.Advance(1000);
    EXPECT_EQ(d.RemainingMs(), 0u) << "clamped, never wraps";
    EXPECT_EQ(d.SliceMs(20), 0u);
    EXPECT_EQ(d.PollMs(), 0);

    EXPECT_TRUE(Deadline(0).Expired());
    const Deadline never = Deadline::Never();
    fake.Advance(uint64_t(1) << 40);
    EXPECT_FALSE(never.Expired());
    // PollMs follows poll(), where -1 means to wait without limit.
    EXPECT_EQ(never.PollMs(), -1);
    EXPECT_EQ(never.SliceMs(50), 50u);
    // A time-out too long for the clock saturates instead of wrapping into the past.
    EXPECT_FALSE(Deadline(std::numeric_limits<uint64_t>::max()).Expired());
    // Even the longest time-out remains a real deadline and is not mistaken for Never.
    EXPECT_FALSE(Deadline(std::numeric_limits<uint64_t>::max()).IsNever());
}

TEST(Deadline, EarlierOfTakesTheSoonerAndNeverLast) {
    FakeClock fake;
    ScopedClock scope(fake);
    const Deadline soon(10), late(500), never = Deadline::Never();
    EXPECT_EQ(soon.EarlierOf(late).RemainingMs(), 10u);
    EXPECT_EQ(late.EarlierOf(soon).RemainingMs(), 10u);
    EXPECT_EQ(never.EarlierOf(late).RemainingMs(), 500u);
    EXPECT_TRUE(never.EarlierOf(never).IsNever());
}

TEST(Deadline, ScopedClocksNestAndRestoreTheOneBefore) {
    FakeClock outer(1000), inner(9000);
    Clock* const steady = &CurrentClock();
    {
        ScopedClock a(outer);
        {
            ScopedClock b(inner);
            EXPECT_EQ(CurrentClock().NowMs(), 9000u);
        }
        // Addresses are compared because the question is which clock is in force, not what time it
        // shows.
        EXPECT_EQ(&CurrentClock(), &outer);
    }
    EXPECT_EQ(&CurrentClock(), steady);
}

// A wait on a descriptor takes its time from the clock: under the fake clock a silent one
// costs nothing but fake time, a ready one neither.
TEST(Deadline, PollUntilWaitsThroughTheClock) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FakeClock fake(0);
    ScopedClock scope(fake);
    pollfd p{fds[0], POLLIN, 0};
    EXPECT_EQ(PollUntil(p, Deadline(2000)), 0);
    EXPECT_EQ(fake.NowMs(), 2000u);

    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    // Cleared so that POLLIN below can come only from the second call.
    p.revents = 0;
    EXPECT_EQ(PollUntil(p, Deadline(2000)), 1);
    EXPECT_TRUE(p.revents & POLLIN);
    // The new deadline ends at 4000, so a clock still at 2000 proves that no wait took place.
    EXPECT_EQ(fake.NowMs(), 2000u) << "a ready descriptor takes no time";
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace platform
