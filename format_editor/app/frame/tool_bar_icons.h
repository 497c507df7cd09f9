#pragma once
// The tool-bar glyphs of the program's own commands, drawn on the 32-unit grid; new, open,
// save, print, the output preview's sheet and about are the suite's stock glyphs.
#include <QIcon>

namespace rosmet_frames {

QIcon PoolSaveIcon();  // a format string into the pool
QIcon PoolLoadIcon();  // a format string from the pool
QIcon FormatSettingsIcon();
QIcon DefaultSettingsIcon();
QIcon AttributeIcon();  // the format's properties
QIcon CloseIcon();

}  // namespace rosmet_frames
