/*
 * Supplies the real clock and the replaceable pointer through which the suite reads time, pauses
 * and waits. The steady clock is in force from the start, and SetClock swaps the pointer without
 * taking ownership, so an installed clock must outlive its use.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/c_locale.h"

namespace platform {
namespace {

// The longest fixed pause of the process: SUITE_PAUSE_CAP_MS when set, else no bound.
uint32_t PauseCapFromEnvironment() {
    const char* text = std::getenv("SUITE_PAUSE_CAP_MS");
    if (!text || !*text) return UINT32_MAX;
    const long long cap = LeadingInt(text);
    // Text without a number reads as 0 and so means no bound, as do negative and oversized values.
    return cap > 0 && cap < UINT32_MAX ? uint32_t(cap) : UINT32_MAX;
}

class SteadyClock : public Clock {
public:
    uint64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, cap_ms_)));
    }

private:
    // Read once, when the clock is constructed; it shortens SleepMs but not Poll.
    const uint32_t cap_ms_ = PauseCapFromEnvironment();
};

SteadyClock g_steady;
std::atomic<Clock*> g_clock{&g_steady};

}  // namespace

int Clock::Poll(pollfd& fd, int timeout_ms) {
    return ::poll(&fd, 1, timeout_ms);
}

int FakeClock::Poll(pollfd& fd, int timeout_ms) {
    // Real readiness is checked first without waiting, so pending input or an error wins over
    // simulated time. Otherwise a 500 ms wait begun at 1000 moves the clock to 1500 and reports a
    // time-out.
    const int r = ::poll(&fd, 1, 0);
    if (r != 0 || timeout_ms == 0) return r;
    if (timeout_ms < 0) return ::poll(&fd, 1, -1);
    now_ += uint64_t(timeout_ms);
    return 0;
}

Clock& CurrentClock() {
    return *g_clock.load(std::memory_order_acquire);
}

void SetClock(Clock* clock) {
    g_clock.store(clock ? clock : &g_steady, std::memory_order_release);
}

}  // namespace platform
