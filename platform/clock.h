#pragma once
// Millisecond ticks and pauses. Every fixed wait of the suite goes through here so that tests
// can replace the clock and a wait of seconds costs them nothing.
#include <cstdint>

#include "platform/export.h"

namespace platform {

class PLATFORM_API Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The clock in force; the steady clock unless a test installed another.
PLATFORM_API Clock& CurrentClock();
// Installs a clock (nullptr restores the steady clock). Not thread-safe: tests call it first.
PLATFORM_API void SetClock(Clock* clock);

// The tick count as a 32-bit value that wraps, like the Windows tick counter.
inline uint32_t GetTickCount() {
    return static_cast<uint32_t>(CurrentClock().NowMs());
}
inline void Sleep(uint32_t ms) {
    CurrentClock().SleepMs(ms);
}

// A clock for tests: sleeping advances time at once.
class PLATFORM_API FakeClock : public Clock {
public:
    explicit FakeClock(uint64_t start = 1000) : now_(start) {}
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    void Advance(uint64_t ms) { now_ += ms; }

private:
    uint64_t now_;
};

// Installs a clock for the lifetime of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
