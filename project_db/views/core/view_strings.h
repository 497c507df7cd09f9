#pragma once
// The string table of the project database views.
#include <string>

#include "platform/string_table.h"

namespace merrow_views {

const platform::StringTable& Strings();

// The text of `id`, or `fallback` when the table has none.
std::string LoadString(unsigned id, const char* fallback);

}  // namespace merrow_views
