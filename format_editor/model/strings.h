#pragma once
// The format editor's string table: message and option texts by id, exactly as shown.
#include "format_editor/model/wtext.h"

namespace rosmet {

// The text of a string-table id; empty when the table has none.
WString LoadString(unsigned id);

}  // namespace rosmet
