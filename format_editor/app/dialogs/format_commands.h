#pragma once
// The format dialogs behind the tree view's commands "Assigned software" (dialog 133) and
// "Attribute" (dialog 229). Installed once at start-up.
namespace rosmet_dialogs {

void InstallTreeCommands();

}  // namespace rosmet_dialogs
