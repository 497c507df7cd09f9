#pragma once
// The program's commands, menus and tool bars as the frame kit's data (main_commands.cpp).
#include <span>
#include <vector>

#include "platform/ui/command_table.h"

namespace rosmet_frames {

// Every command of the program's menus, tool bars and accelerators.
std::span<const platform::ui::CommandDef> Commands();
// Menus 128 (no document open), 129 (format documents) and 134 (output previews).
const std::vector<platform::ui::MenuDef>& MainMenu();
const std::vector<platform::ui::MenuDef>& FormatMenu();
const std::vector<platform::ui::MenuDef>& PreviewMenu();
// Tool bars 128 (the main frame's) and 134 (the output preview's).
const platform::ui::ToolBarDef& MainToolBar();
const platform::ui::ToolBarDef& PreviewToolBar();

}  // namespace rosmet_frames
