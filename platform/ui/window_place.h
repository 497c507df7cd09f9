#pragma once
// Where a window of the suite shows: centred over its owner, as CenterWindow places a dialog.
#include "platform/ui/export.h"

class QWidget;

namespace platform::ui {

// Sizes `window` to its contents and centres it over `owner`, or on the primary screen without
// one (or when the owner is the window itself).
PLATFORM_UI_API void CenterOver(QWidget* window, const QWidget* owner);

}  // namespace platform::ui
