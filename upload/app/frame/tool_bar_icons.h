#pragma once
// The tool bar's icons, drawn for the suite: one glyph per command on a 16 by 15 button (and
// twice that for screens of double density). Commands without a button get a null icon.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace ulmar {

inline const QSize kToolBarButtonSize(16, 15);

QIcon ToolBarIcon(int command_id);
// The program's icon (id 2): an instrument on its tripod with an upload arrow.
QIcon ProgramIcon();
// Icon 139: a sheet with a red cross (deleting), 32 by 32.
QPixmap DeleteIcon();

}  // namespace ulmar
