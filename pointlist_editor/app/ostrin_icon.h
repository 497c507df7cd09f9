#pragma once
// Ostrin's program icon (icon 128) and its tool bar buttons, drawn in code.
#include <QIcon>

namespace ostrin_app {

QIcon ProgramIcon();
// The button of command `id` on tool bar 128; a null icon for a command without one.
QIcon ButtonIcon(int id);

}  // namespace ostrin_app
