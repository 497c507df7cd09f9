#pragma once
// The program's main icon (resource 130): an instrument and a PC with the transfer between them,
// drawn for the suite. The frame, the about box and the window manager show it.
#include <QIcon>

namespace travan {

QIcon ProgramIcon();

}  // namespace travan
