#pragma once
// The context menu of one view's own commands, made of the same entries as the frame's menus
// (command_table.h). The view alone answers for it, as a window that tracks a pop-up menu owns
// its commands: as the menu opens the view updates each entry, and an entry it does not claim
// is disabled, as an entry without a handler is; the chosen command reaches the view once the
// menu has closed, so that the command may replace the window that showed the menu. An entry's
// status-bar prompt (and, for an entry without a text of its own, its text and icon) come from
// the command table of the frame the view lies in; the prompt shows in that frame's status bar
// while the pointer rests on the entry.
//
//     std::unique_ptr<QMenu> menu = BuildViewContextMenu(entries, *this, this);
//     menu->exec(global_pos);
#include <QMenu>
#include <memory>
#include <vector>

#include "platform/ui/command_table.h"
#include "platform/ui/export.h"

namespace platform::ui {

class View;

// `view` is the view part of `widget`; the menu's entries are named by their command ids.
PLATFORM_UI_API std::unique_ptr<QMenu> BuildViewContextMenu(const std::vector<MenuEntry>& entries,
                                                            View& view, QWidget* widget);

}  // namespace platform::ui
