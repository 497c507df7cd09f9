#pragma once
// Millisecond ticks, pauses and waits on a descriptor. Every fixed wait of the suite goes through
// here so that tests can replace the clock and a wait of seconds costs them nothing.
#include <poll.h>

#include <atomic>
#include <cstdint>

#include "platform/export.h"

namespace platform {

class PLATFORM_API Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Waits as poll(2) does on one descriptor, at most `timeout_ms` (-1: without limit), and
    // returns its result. Real clocks wait on the device; a clock for tests may let its own time
    // pass instead, so that a wait on a silent line ends at once.
    virtual int Poll(pollfd& fd, int timeout_ms);
};

// The clock in force; the steady clock unless a test installed another. A test that drives a
// program from outside bounds the program's fixed pauses with SUITE_PAUSE_CAP_MS (the waits
// for an instrument to restart, which a simulated one does at once); time-outs keep real time.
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

// A clock for tests: sleeping advances time at once, and so does a bounded wait on a descriptor
// that is not ready. Only a wait without limit still waits on the device.
class PLATFORM_API FakeClock : public Clock {
public:
    explicit FakeClock(uint64_t start = 1000) : now_(start) {}
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    int Poll(pollfd& fd, int timeout_ms) override;
    void Advance(uint64_t ms) { now_ += ms; }

private:
    std::atomic<uint64_t> now_;  // the engines' worker threads read it too
};

// Installs a clock for the lifetime of a scope; the clock in force before comes back after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(&CurrentClock()) { SetClock(&clock); }
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
