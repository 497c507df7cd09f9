#pragma once
// The program's icons, drawn for it: the main icon and the tool bar's three buttons.
#include <QIcon>

namespace dorvek::ui {

QIcon ProgramIcon();
// The tool bar's glyphs of the command table.
QIcon CommunicationGlyph();  // 32775, the instrument and its cable
QIcon AlignmentGlyph();      // 32773
QIcon AboutGlyph();          // 57664

}  // namespace dorvek::ui
