#pragma once
// A font whose characters all have one width, on whatever fonts the machine has: a wished family
// may be missing, and the system's own fixed font may resolve to a proportional face when a font
// set maps "monospace" elsewhere. Columns of text stand only in such a font.
#include <QFont>

#include "platform/ui/export.h"

namespace platform::ui {

// `wish` when it resolves to a fixed-pitch face; else the system's fixed font, else the first
// fixed-pitch family the machine has, each with the size, weight and style of `wish`. Only a
// machine without any fixed-pitch font gets a proportional one.
PLATFORM_UI_API QFont FixedPitchFont(const QFont& wish);
// The system's fixed font, checked the same way.
PLATFORM_UI_API QFont FixedPitchFont();

}  // namespace platform::ui
