#pragma once
// What the user-interface thread and one K7 worker share: the event block (start, cancel,
// done) and the user's acknowledgement of a final text. Cancel and acknowledgement are kept
// apart: a press of OK or Cancel while the worker waits for it acknowledges and nothing more,
// so no press is lost to the wrong party, and a Cancel while the worker works cancels it.
// Held by shared pointer, so no party frees it under another.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "upload/engine/models/port_events.h"

namespace ulmar::k7 {

class TransferControl {
public:
    TransferControl() : events_(std::make_shared<PORT_EVENTS>()) {}

    const std::shared_ptr<PORT_EVENTS>& Events() const { return events_; }

    // The dialog's OK (true) or Cancel (false); user-interface thread.
    void Press(bool ok);
    // Ends the transfer for good (the main window closes, the engine goes): the cancel event is
    // signalled and every wait for acknowledgement, current or later, returns at once.
    void RequestStop();
    bool StopRequested() const;

    // The worker's wait for the user's OK or Cancel: true for OK. An OK pressed before the wait
    // began counts; a stop ends the wait with false.
    bool WaitForAcknowledgement();

private:
    std::shared_ptr<PORT_EVENTS> events_;
    mutable std::mutex mutex_;
    std::condition_variable pressed_;
    bool waiting_ = false;
    bool acknowledged_ = false;
    bool ok_ = false;
    bool stop_ = false;
};

}  // namespace ulmar::k7
