#pragma once
// A frame's form in a frame that takes whatever size it is given (the launcher sizes a hosted
// tool's frame to its tab area): the form keeps the room its controls need, grows with the
// frame, and scrolls when the frame is smaller.
#include "platform/ui/export.h"

class QScrollArea;
class QWidget;

namespace platform::ui {

// A frameless scroll area holding `form` (which it owns from now on), for setCentralWidget.
PLATFORM_UI_API QScrollArea* ScrollingForm(QWidget* form);

}  // namespace platform::ui
