#pragma once
// A clock for link tests: every fixed wait costs nothing (it only lets the far end work a
// moment), while time-outs pass `factor` times faster than real time, so a lost reply costs a
// test little and the exchange still waits on the real device.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <poll.h>

#include "platform/clock.h"

namespace platform::testing {

class ScaledClock : public platform::Clock {
public:
    explicit ScaledClock(int factor = 5) : factor_(factor) {}
    uint64_t NowMs() override {
        const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start_)
                              .count();
        return 1000 + static_cast<uint64_t>(real) * factor_ + slept_;
    }
    // A fixed wait lets the far end work a moment (real time scaled down, at most 20 ms).
    void SleepMs(uint32_t ms) override {
        slept_ += ms;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min<uint32_t>(ms / uint32_t(factor_), 20)));
    }
    // A wait on a descriptor passes as fast as the clock's time.
    int Poll(pollfd& fd, int timeout_ms) override {
        return ::poll(&fd, 1, timeout_ms < 0 ? -1 : (timeout_ms + factor_ - 1) / factor_);
    }
    // The fixed waits so far, in milliseconds.
    uint64_t Slept() const { return slept_; }
    int Factor() const { return factor_; }

private:
    const int factor_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<uint64_t> slept_{0};  // the engines' worker threads sleep too
};

}  // namespace platform::testing
