/*
 * Translates between the numbers that model objects carry and the texts shown for them. Both
 * lookups walk a table row by row until the -1 row, so a table without that row would be read past
 * its end, and -1 cannot serve as a real value.
 */
#include "codelist_editor/model/codelist_enums.h"

#include "codelist_editor/model/kelmo_strings.h"

namespace kelmo {

// Rows are found by value, not by position, so free can stand last although its value is 0.
const CLEnumEntry kObjectTypes[] = {{CL_OBJ_POINT, IDS_OBJECT_POINT},
                                    {CL_OBJ_ROW, IDS_OBJECT_ROW},
                                    {CL_OBJ_POLYGON, IDS_OBJECT_POLYGON},
                                    {CL_OBJ_FREE, IDS_OBJECT_FREE},
                                    {-1, 0}};
const CLEnumEntry kAttrKinds[] = {{CL_ATTR_NORMAL, IDS_ATTR_NORMAL},
                                  {CL_ATTR_MANDATORY, IDS_ATTR_NECESSARY},
                                  {CL_ATTR_FIXED, IDS_ATTR_FIXED},
                                  {-1, 0}};
const CLEnumEntry kValueTypes[] = {{CL_VT_CHARACTER, IDS_VALUE_STRING},
                                   {CL_VT_REAL, IDS_VALUE_REAL},
                                   {CL_VT_INTEGER, IDS_VALUE_INTEGER},
                                   {-1, 0}};
const CLEnumEntry kValueRegions[] = {{CL_VR_NONE, IDS_REGION_NONE},
                                     {CL_VR_CHOICE_LIST, IDS_REGION_CHOICE_LIST},
                                     {CL_VR_RANGE, IDS_REGION_RANGE},
                                     {-1, 0}};

std::string EnumText(const CLEnumEntry* table, int value) {
    for (; table->value != -1; ++table)
        if (table->value == value) return Strings().Load(table->stringId);
    return {};
}

// The match depends on the texts the string table currently supplies, and case counts. If two rows
// shared a text, the first would win.
std::optional<int> EnumValue(const CLEnumEntry* table, std::string_view text) {
    for (; table->value != -1; ++table)
        if (Strings().Text(table->stringId) == text) return table->value;
    return std::nullopt;
}

}  // namespace kelmo
