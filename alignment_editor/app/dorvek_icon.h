#pragma once
// The program's icons, drawn for it: the main icon and the tool bar's three buttons.
#include <QIcon>

namespace dorvek::ui {

QIcon ProgramIcon();
// The tool bar button of command 32775, 32773 or 57664.
QIcon CommandIcon(int command);

}  // namespace dorvek::ui
