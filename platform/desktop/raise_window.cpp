/*
 * Brings a registered window to the front over a short-lived X connection, opened only for a
 * nonzero id.
 */
#include "platform/desktop/raise_window.h"

#include "platform/desktop/x11_windows.h"

namespace platform::desktop {

void RaiseRegisteredWindow(const platform::RegisteredWindow& window) {
    if (window.window_id == 0) return;
    const X11Display display;
    if (display.Valid()) display.Activate(window.window_id);
}

}  // namespace platform::desktop
