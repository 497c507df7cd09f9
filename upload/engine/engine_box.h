#pragma once
// The upload engine's message boxes: the application's title as caption, "Active" 0 while the
// box is up, and the texts of the program's string table with their "%1" and "%2" inserts.
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace ulmar {

// The table text `id` in a box of `type`; the button pressed.
int EngineBox(unsigned id, unsigned type = platform::MB_OK);
// A built text in a box; `id` is the table text it was made from (0 for none).
int EngineBox(const std::string& text, unsigned id, unsigned type = platform::MB_OK);
// The table text `id` with "%1" and "%2" replaced by the inserts.
std::string FormatString(unsigned id, std::string_view insert1, std::string_view insert2 = {});
// An instrument's or a file's text (its bytes) for a box.
std::string BoxText(std::string_view bytes);

}  // namespace ulmar
