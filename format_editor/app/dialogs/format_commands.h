#pragma once
// The dialogs and sheets behind the format tree's commands (assignment 133, properties 229,
// string pool 164, output preview, the settings sheets) and the editor's variable options.
// Installed once at start-up.
namespace rosmet_dialogs {

void InstallTreeCommands();

}  // namespace rosmet_dialogs
