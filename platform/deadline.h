#pragma once
// A point in time on the clock in force by which a wait must end: the one form of every bounded
// wait of the suite (time-outs of reads, writes, replies, processes). A value; it reads the
// clock when asked, so a test's clock moves it.
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/clock.h"

namespace platform {

class Deadline {
public:
    // `timeout_ms` from now; 0 is already expired.
    explicit Deadline(uint64_t timeout_ms) {
        const uint64_t now = CurrentClock().NowMs();
        end_ = timeout_ms < kNever - now ? now + timeout_ms : kNever - 1;
    }
    // A deadline that never comes: waits on it end only by what they wait for.
    static Deadline Never() { return Deadline(NeverTag{}); }

    bool IsNever() const { return end_ == kNever; }
    bool Expired() const { return !IsNever() && CurrentClock().NowMs() >= end_; }
    // What is left, 0 once expired; the largest value for Never.
    uint64_t RemainingMs() const {
        if (IsNever()) return kNever;
        const uint64_t now = CurrentClock().NowMs();
        return now >= end_ ? 0 : end_ - now;
    }
    // One step of a wait that must look up now and then: what is left, at most `max_ms`.
    uint32_t SliceMs(uint32_t max_ms) const {
        return uint32_t(std::min<uint64_t>(RemainingMs(), max_ms));
    }
    // The time-out of one poll(2) up to the deadline: -1 for Never.
    int PollMs() const {
        return IsNever() ? -1 : int(std::min<uint64_t>(RemainingMs(), kMaxPollMs));
    }
    // The sooner of two deadlines.
    Deadline EarlierOf(const Deadline& other) const { return other.end_ < end_ ? other : *this; }

private:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kMaxPollMs = 1 << 30;
    struct NeverTag {};
    explicit Deadline(NeverTag) : end_(kNever) {}

    uint64_t end_;
};

// Waits on one descriptor through the clock in force until `deadline`, as poll(2) does: the
// count of ready descriptors (revents in `fd`), 0 when the deadline passed, -1 on an error.
// An interrupted wait goes on for what is left.
PLATFORM_API int PollUntil(pollfd& fd, const Deadline& deadline);

}  // namespace platform
