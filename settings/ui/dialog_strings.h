#pragma once
// The settings library's texts and message helpers as the dialogs use them.
#include <string>

#include "settings/settings_strings.h"
#include "settings/ui/export.h"

namespace selvane::ui {

SELVANE_UI_API std::string Text(unsigned id);

// A box with the exclamation icon and the library's text `id`; the caption is the title of
// the program's main window, or "Error Message" without one.
SELVANE_UI_API void ShowErrorMessage(unsigned id);
// The framework's box: the program's name as caption, the exclamation icon.
SELVANE_UI_API void ShowMessage(const std::string& text);

}  // namespace selvane::ui
