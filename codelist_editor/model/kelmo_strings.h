#pragma once
// The code-list editor's string table.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/string_table.h"

namespace kelmo {

enum StringId : unsigned {
    // Attribute kinds, value types and value regions.
    IDS_ATTR_NORMAL = 61216,
    IDS_ATTR_NECESSARY = 61217,
    IDS_ATTR_FIXED = 61218,
    IDS_VALUE_STRING = 61219,
    IDS_VALUE_REAL = 61220,
    IDS_VALUE_INTEGER = 61221,
    IDS_REGION_CHOICE_LIST = 61222,
    IDS_REGION_RANGE = 61223,
    IDS_REGION_NONE = 61224,
    IDS_NO_DEFAULT = 61230,
    // Titles and labels of the attribute sheet.
    IDS_ATTRIBUTE_TITLE = 61231,
    IDS_PROPERTY_NAME = 61233,
    IDS_PROPERTY_TYPE = 61235,
    IDS_NEW_PROPERTY = 61246,
    IDS_MODIFIED_FORMAT = 61252,
    // Object kinds as the messages name them.
    IDS_KIND_CODELIST = 61257,
    IDS_KIND_LAYER = 61258,
    IDS_KIND_CODE = 61259,
    IDS_KIND_ATTRIBUTE = 61260,
    IDS_KIND_INFO = 61261,
    // Object messages.
    IDS_ALREADY_EXISTS = 61262,
    IDS_DOES_NOT_EXIST = 61263,
    IDS_OUT_OF_MEMORY = 61264,
    IDS_OUT_OF_MEMORY_2 = 61265,
    IDS_CANNOT_UPDATE = 61266,
    IDS_CANNOT_DELETE = 61267,
    IDS_CANNOT_OPEN = 61268,
    IDS_CANNOT_SAVE = 61269,
    IDS_DB_ERROR = 61270,
    IDS_SOFTWARE_ERROR = 61271,
    IDS_CHOOSE_ANOTHER_NAME = 61272,
    IDS_TRY_AGAIN = 61273,
    IDS_INVALID = 61275,
    IDS_CHANGE_NAME = 61276,
    IDS_PRODUCT_NAME = 61278,
    // Object types.
    IDS_OBJECT_POINT = 61287,
    IDS_OBJECT_ROW = 61288,
    IDS_OBJECT_POLYGON = 61289,
    IDS_MAX_CAPACITY = 61291,
    // Grid headers.
    IDS_HEADER_CODE = 61292,
    IDS_HEADER_DESCRIPTION = 61293,
    IDS_HEADER_SHORTCUTS = 61294,
    IDS_HEADER_CODELIST = 61296,
    IDS_HEADER_AUTHOR = 61297,
    IDS_HEADER_MODIFIED = 61298,
    IDS_HEADER_LAYER_NAME = 61300,
    IDS_HEADER_ATTRIBUTE_TYPE = 61302,
    IDS_HEADER_VALUE_TYPE = 61303,
    IDS_HEADER_VALUE_RANGE = 61304,
    IDS_HEADER_VALUES = 61305,
    IDS_HEADER_DEFAULT = 61306,
    IDS_OPEN_CODE_NOT_FOUND = 61313,
    IDS_DEFINE_VALID_PATH = 61314,
    IDS_NAME_DIFFERS = 61315,
    IDS_PLEASE_CHANGE_NAME = 61316,
    IDS_CODE_REGISTERED = 61317,
    IDS_DELETE_OR_RENAME = 61318,
    IDS_TEMPLATE_ID_NOT_FOUND = 61319,
    IDS_OPEN_FULL_INFO = 61320,
    IDS_OBJECT_FREE = 61327,
    // Warnings of a value-type change in the attribute sheet.
    IDS_WARN_RANGE_DELETED = 61457,
    IDS_WARN_LIST_DELETED = 61458,
    IDS_WARN_DEFAULT_DELETED = 61461,
    IDS_CHANGE_ITEMS = 61462,
    IDS_POINT_NO_SHORTCUT = 61481,
    IDS_VERSION_MISMATCH = 61460,
    IDS_UNKNOWN_FILE_TYPE = 61463,
    // Template messages.
    IDS_TEMPLATE_VERSION = 61465,
    IDS_TEMPLATE_INCONSISTENT = 61467,
    IDS_TEMPLATE_NOT_FOUND = 61468,
    IDS_CHECK_INSTALLATION = 61470,
    // Dialog and sheet titles; the code grid's type header.
    IDS_HEADER_TYPE = 61469,
    IDS_CODE_PROPERTY = 61474,
    IDS_NEW_CODE = 61475,
    IDS_NEW_LAYER = 61476,
    IDS_LAYER_PROPERTIES = 61477,
    IDS_NEW_CODELIST = 61478,
    IDS_CODELIST_PROPERTIES = 61479,
    IDS_CANNOT_OVERWRITE = 61471,
    IDS_CANNOT_SAVE_FILE = 61472,
    IDS_READ_ONLY_OR_LOCKED = 61473,
    IDS_DEFAULT_TEMPLATE = 61486,
    // The windows: title, document, questions, captions.
    IDS_APP_TITLE = 128,
    IDS_DOC_TEMPLATE = 129,
    IDS_SAVE_QUESTION = 61279,
    IDS_FRAME_CAPTION = 61450,
    IDS_DELETE_QUESTION = 61453,
    IDS_EXIT_CODE = 61484,
    IDS_CODES_NOT_SAVED = 61485,
};

// The product name, where its string cannot be loaded.
inline constexpr char kProductName[] = "Kelmo";

const platform::StringTable& Strings();

// A text with "%1", "%2" ... replaced by the arguments in one pass, so an argument that itself
// holds "%2" stays as it is. A number without an argument stays as written.
std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace kelmo
