#pragma once
// The class extensions' own texts.
#include "outside/class_extensions/export.h"
#include "platform/string_table.h"

namespace class_extensions {

enum : unsigned {
    IDS_DELETE_LINE = 101,
    IDS_DELETE_LINES = 102,
    IDS_TEXT_FILTER = 103,
    IDS_NOT_WRITTEN = 104,
};

CLASS_EXTENSIONS_API const platform::StringTable& Strings();

}  // namespace class_extensions
