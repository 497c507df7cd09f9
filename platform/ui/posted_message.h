#pragma once
// A window message posted between threads or windows (PostMessage of WM_USER + n): a QEvent of
// its own type, queued to the receiver's thread and handled in the receiver's event().
#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

#include "platform/ui/export.h"

namespace platform::ui {

inline constexpr unsigned WM_USER = 0x400;

class PLATFORM_UI_API PostedMessage : public QEvent {
public:
    PostedMessage(unsigned message, uintptr_t wparam, intptr_t lparam)
        : QEvent(TypeOf(message)), message_(message), wparam_(wparam), lparam_(lparam) {}

    // Each message number has its own event type, so a receiver tells them apart by type().
    static QEvent::Type TypeOf(unsigned message) {
        return QEvent::Type(QEvent::User + int(message % (QEvent::MaxUser - QEvent::User)));
    }
    unsigned message() const { return message_; }
    uintptr_t wparam() const { return wparam_; }
    intptr_t lparam() const { return lparam_; }

private:
    unsigned message_;
    uintptr_t wparam_;
    intptr_t lparam_;
};

// Safe from any thread; the receiver must outlive the queue (as a window outlives its workers).
inline void PostMessage(QObject* receiver, unsigned message, uintptr_t wparam = 0,
                        intptr_t lparam = 0) {
    QCoreApplication::postEvent(receiver, new PostedMessage(message, wparam, lparam));
}

// SendMessage: the receiver handles the message in its event() before this returns (same
// thread only).
inline bool SendMessage(QObject* receiver, unsigned message, uintptr_t wparam = 0,
                        intptr_t lparam = 0) {
    if (!receiver) return false;
    PostedMessage event(message, wparam, lparam);
    return QCoreApplication::sendEvent(receiver, &event);
}

}  // namespace platform::ui
