#pragma once
// A clock for trials of transfers on a line that fails: like ScaledClock, fixed waits cost
// nothing and time passes `factor` times faster than real time; the factor can change while
// waits run. Once a trial has cut its line, it sets a large factor, so that the time-outs a
// silent line runs into pass at once, and sets the normal one back before the next transfer.
// A wait on a descriptor looks at the clock at least every 4 ms, so a change reaches it.
//
// Time moves only as the clock is looked at, and one look counts at most 5 ms of real time
// since the one before: a machine so loaded that the process got no processor for a while
// must not turn that while, times the factor, into time-outs the transfer never waited.
//
// The far end of the line, a simulator, answers in no time of the line's: while it has not
// taken in what the PC sent (its thread got no processor), the clock stands still, so that a
// loaded machine does not turn the simulator's delay into a time-out the instrument never
// caused. And a fixed wait is the far end's time to take in what was sent (a change of line
// settings follows one): it lasts until the far end has caught up, at most the wait's own
// length in real time, or the simulator reads the bytes under the settings that came after.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace platform::testing {

class TrialClock : public platform::Clock {
public:
    explicit TrialClock(int factor = 4) : factor_(factor) {}

    uint64_t NowMs() override {
        const bool counts = FarEndCaughtUp();
        std::lock_guard lock(mutex_);
        return NowLocked(counts);
    }
    // The time of the last look, without looking: a watcher that peeks does not move the
    // clock while the threads that wait on it get no processor.
    uint64_t PeekMs() const {
        std::lock_guard lock(mutex_);
        return 1000 + clock_us_ / 1000 + slept_;
    }
    // From now on time passes `factor` times faster than real time.
    void SetFactor(int factor) {
        std::lock_guard lock(mutex_);
        NowLocked(true);
        factor_ = std::max(factor, 1);
    }
    int Factor() const {
        std::lock_guard lock(mutex_);
        return factor_;
    }
    // Time passes without anybody waiting for it (the user does something that takes long).
    void Advance(uint32_t ms) {
        std::lock_guard lock(mutex_);
        slept_ += ms;
    }
    // Whether the far end has taken in all that was sent; empty for none.
    void SetFarEnd(std::function<bool()> caught_up) {
        std::lock_guard lock(mutex_);
        far_end_ = std::move(caught_up);
    }
    // A fixed wait lets the far end work a moment (real time scaled down, at most 20 ms), and
    // ends once it has caught up.
    void SleepMs(uint32_t ms) override {
        int factor;
        {
            std::lock_guard lock(mutex_);
            slept_ += ms;
            factor = factor_;
        }
        const Steady::time_point end = Steady::now() + std::chrono::milliseconds(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(ms / factor, 20)));
        while (!FarEndCaughtUp() && Steady::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A bounded wait on a descriptor lasts its time-out on this clock, in real slices shorter
    // than one look may count.
    int Poll(pollfd& fd, int timeout_ms) override {
        if (timeout_ms < 0) return ::poll(&fd, 1, -1);
        const uint64_t end = NowMs() + uint64_t(timeout_ms);
        for (;;) {
            const uint64_t now = NowMs();
            const uint64_t factor = uint64_t(Factor());
            const uint64_t left = end > now ? end - now : 0;
            const uint64_t real_us =
                std::min<uint64_t>((left * 1000 + factor - 1) / factor, kSliceUs);
            const timespec wait{time_t(real_us / 1000000), long(real_us % 1000000) * 1000};
            const int r = ::ppoll(&fd, 1, &wait, nullptr);
            if (r != 0 || left == 0 || NowMs() >= end) return r;
        }
    }

private:
    using Steady = std::chrono::steady_clock;
    static constexpr uint64_t kLookUs = 5000;   // the most real time one look counts
    static constexpr uint64_t kSliceUs = 4000;  // a wait's real slice
    // Looked at outside the clock's lock: the far end's own threads set the factor.
    bool FarEndCaughtUp() const {
        std::function<bool()> caught_up;
        {
            std::lock_guard lock(mutex_);
            caught_up = far_end_;
        }
        return !caught_up || caught_up();
    }
    // `counts`: the real time since the last look counts (the far end was not behind).
    uint64_t NowLocked(bool counts) {
        const Steady::time_point now = Steady::now();
        const auto real_us =
            std::chrono::duration_cast<std::chrono::microseconds>(now - last_look_).count();
        last_look_ = now;
        if (counts)
            clock_us_ += std::min<uint64_t>(uint64_t(std::max<int64_t>(real_us, 0)), kLookUs) *
                         uint64_t(factor_);
        return 1000 + clock_us_ / 1000 + slept_;
    }

    mutable std::mutex mutex_;
    int factor_;
    uint64_t clock_us_ = 0;  // the clock's time counted from real time, fixed waits left out
    Steady::time_point last_look_ = Steady::now();
    uint64_t slept_ = 0;
    std::function<bool()> far_end_;
};

}  // namespace platform::testing
