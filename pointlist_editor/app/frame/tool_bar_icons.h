#pragma once
// Ostrin's program icon (icon 128) and the glyphs of its own commands on tool bar 128; New,
// Open, Save As, Print, Cut, Copy, Paste and About show the suite's stock glyphs
// (stock_glyphs.h).
// Each is an icon maker of the command table.
#include <QIcon>

namespace ostrin_app {

QIcon ProgramIcon();
QIcon PreviewIcon();
QIcon SettingsIcon();
QIcon DataCheckIcon();
QIcon ColumnIcon();

}  // namespace ostrin_app
