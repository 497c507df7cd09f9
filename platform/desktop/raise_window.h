#pragma once
// The single-instance guard's raise step on X11: a second instance brings the window that the
// first instance registered to the front. Installed by each program before it runs the guard.
#include "platform/single_instance.h"

namespace platform::desktop {

// Restores, raises and activates the registered window; does nothing without a display or a
// window id.
void RaiseRegisteredWindow(const platform::RegisteredWindow& window);

}  // namespace platform::desktop
