#pragma once
// The enumerations the model objects carry, each a table of (value, string id) ended by -1; the
// string is the display text. The template reads the same tables.
#include <optional>
#include <string>
#include <string_view>

namespace kelmo {

struct CLEnumEntry {
    int value;
    unsigned stringId;
};

enum CLObjectType { CL_OBJ_FREE = 0, CL_OBJ_POINT = 1, CL_OBJ_ROW = 2, CL_OBJ_POLYGON = 3 };
enum CLAttrKind { CL_ATTR_NORMAL = 0, CL_ATTR_MANDATORY = 1, CL_ATTR_FIXED = 2 };
enum CLValueType { CL_VT_CHARACTER = 0, CL_VT_REAL = 1, CL_VT_INTEGER = 2 };
enum CLValueRegion { CL_VR_NONE = 0, CL_VR_CHOICE_LIST = 1, CL_VR_RANGE = 2 };

extern const CLEnumEntry kObjectTypes[];
extern const CLEnumEntry kAttrKinds[];
extern const CLEnumEntry kValueTypes[];
extern const CLEnumEntry kValueRegions[];

// The display text of a value; empty when the table does not hold it.
std::string EnumText(const CLEnumEntry* table, int value);
// The value whose display text equals `text` exactly.
std::optional<int> EnumValue(const CLEnumEntry* table, std::string_view text);

}  // namespace kelmo
