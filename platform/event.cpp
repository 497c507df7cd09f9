/*
 * Threads sleep on one condition variable until a flag kept under a mutex turns true; Set raises
 * it and Wait consumes it for auto-reset events.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

// Sets do not add up: two before a wait release one auto-reset waiter.
void Event::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    if (manual_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::ResetEvent() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool Event::Wait(uint32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    auto ready = [this] { return set_; };
    if (timeout_ms == kInfinite)
        cv_.wait(lock, ready);
    else if (timeout_ms == 0 ? !ready()  // a poll: no wait with a lapsed time-out in the kernel
                             : !cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready))
        return false;
    // Still under the lock, so two waiters cannot both consume one Set.
    if (!manual_) set_ = false;
    return true;
}

}  // namespace platform
