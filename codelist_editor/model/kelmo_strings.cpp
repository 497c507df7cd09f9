#include "codelist_editor/model/kelmo_strings.h"

namespace kelmo {

const platform::StringTable& Strings() {
    static const platform::StringTable table{
        {IDS_ATTR_KIND_NORMAL, "normal"},
        {IDS_ATTR_KIND_MANDATORY, "necessary"},
        {IDS_ATTR_KIND_FIXED, "Fixed"},
        {IDS_VALUE_TYPE_CHARACTER, "string"},
        {IDS_VALUE_TYPE_REAL, "Real"},
        {IDS_VALUE_TYPE_INTEGER, "Integer"},
        {IDS_VALUE_REGION_CHOICE_LIST, "Choice List"},
        {IDS_VALUE_REGION_RANGE, "Range"},
        {IDS_VALUE_REGION_NONE, "None"},
        {IDS_NO_DEFAULT, "None"},
        {IDS_OBJECT_TYPE_POINT, "Point"},
        {IDS_OBJECT_TYPE_ROW, "Row"},
        {IDS_OBJECT_TYPE_POLYGON, "Polygon"},
        {IDS_OBJECT_TYPE_FREE, "Free"},
    };
    return table;
}

}  // namespace kelmo
