/*
 * Carries button presses and the stop request to a waiting worker through flags under one mutex,
 * and cancels work in progress through the cancel event.
 */
#include "upload/engine/k7/transfer_control.h"

namespace ulmar::k7 {

void TransferControl::Press(bool ok) {
    std::lock_guard lock(mutex_);
    if (waiting_ || ok) {
        acknowledged_ = true;
        ok_ = ok;
        pressed_.notify_all();
        return;
    }
    events_->cancel.Set();
}

void TransferControl::RequestStop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pressed_.notify_all();
    }
    events_->cancel.Set();
}

bool TransferControl::StopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

bool TransferControl::WaitForAcknowledgement() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    pressed_.wait(lock, [this] { return acknowledged_ || stop_; });
    waiting_ = false;
    const bool ok = acknowledged_ && ok_ && !stop_;
    // The press is used up, so the next wait needs a new one; stop_ stays set.
    acknowledged_ = false;
    return ok;
}

}  // namespace ulmar::k7
