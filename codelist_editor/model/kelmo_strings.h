#pragma once
// The code-list editor's string table: texts by id, exactly as shown.
#include "platform/string_table.h"

namespace kelmo {

enum StringId : unsigned {
    IDS_ATTR_KIND_NORMAL = 61216,
    IDS_ATTR_KIND_MANDATORY = 61217,
    IDS_ATTR_KIND_FIXED = 61218,
    IDS_VALUE_TYPE_CHARACTER = 61219,
    IDS_VALUE_TYPE_REAL = 61220,
    IDS_VALUE_TYPE_INTEGER = 61221,
    IDS_VALUE_REGION_CHOICE_LIST = 61222,
    IDS_VALUE_REGION_RANGE = 61223,
    IDS_VALUE_REGION_NONE = 61224,
    IDS_NO_DEFAULT = 61230,
    IDS_OBJECT_TYPE_POINT = 61287,
    IDS_OBJECT_TYPE_ROW = 61288,
    IDS_OBJECT_TYPE_POLYGON = 61289,
    IDS_OBJECT_TYPE_FREE = 61327,
};

const platform::StringTable& Strings();

}  // namespace kelmo
