#pragma once
// The tool bar's icons, drawn for the suite: one glyph per command on a 16 by 15 button (and
// twice that for screens of double density), each an icon maker of the command table.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace ulmar {

inline const QSize kToolBarButtonSize(16, 15);

QIcon TransferFilesIcon();
QIcon ViewApplicationIcon();
QIcon DeleteApplicationIcon();
QIcon DeleteSystemLanguageIcon();
QIcon MemoryManagementIcon();
QIcon OfflineModeIcon();
QIcon PortSettingsIcon();
QIcon AboutIcon();
// The program's icon (id 2): an instrument on its tripod with an upload arrow.
QIcon ProgramIcon();
// Icon 139: a sheet with a red cross (deleting), 32 by 32.
QPixmap DeleteIcon();

}  // namespace ulmar
