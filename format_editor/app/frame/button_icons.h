#pragma once
// The tool bar buttons of Rosmet's frames, drawn in code on the 32-unit grid.
#include <QIcon>

namespace rosmet_frames {

// The icon of command `id`'s button; a null icon for a command without a button.
QIcon ButtonIcon(int id);

}  // namespace rosmet_frames
