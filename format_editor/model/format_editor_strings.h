#pragma once
// The output format editor's string table: message and option texts by id, exactly as shown.
#include "format_editor/model/wtext.h"
#include "platform/string_table.h"

namespace rosmet {

enum StringId : unsigned {
    IDS_ABOUT = 20,
    IDS_TITLE = 128,
    IDS_ITEMS_ALIGNMENT = 516,
    IDS_ITEMS_NUMBER_FORMAT = 517,
    IDS_ITEMS_FILL = 518,
    IDS_ITEMS_NO_YES = 519,
    IDS_ITEMS_NUMBER_FORMAT_2 = 520,
    IDS_ITEMS_NO_YES_2 = 521,
    IDS_ITEMS_SIGN = 522,
    IDS_ERROR_CAPTION = 900,
    IDS_WARNING_CAPTION = 901,
    IDS_NO_INITIALIZATION_DATA = 1010,
    IDS_FORMAT_STRING_TOO_LONG = 1102,
    IDS_INI_WRITE_ERROR = 1104,
    IDS_INI_NO_UNIT = 1105,
    IDS_INI_REPEATED_UNIT = 1106,
    IDS_TOO_MANY_VARIABLES = 1107,
    IDS_NO_APPLICATION_DISTRIBUTED = 1108,
    IDS_EMPTY_STRING_NOT_POOLED = 1110,
    IDS_NO_STRING_POOL_MANAGER = 1111,
    IDS_SAVE_FAILED = 1113,
    IDS_LOAD_FAILED = 1114,
    IDS_TOO_MANY_STRINGS_FOR_TYPE = 1115,
    IDS_TOO_MANY_STRINGS = 1116,
    IDS_STATUS_BASE = 1118,  // + a model status: its text (1 to 31)
    IDS_REPLACE_EDITED_STRING = 1150,
    IDS_BAD_INSTRUMENT_NAME = 1201,
    IDS_BAD_TEMPLATE_NAME = 1202,
    IDS_BAD_VERSION_OR_TYPE = 1203,
    IDS_BAD_UNIT = 1205,
    IDS_BAD_FORMAT_STRING = 1206,
    IDS_BAD_DATA_BLOCK = 1207,
    IDS_BAD_CODE = 1208,
    IDS_TOO_MANY_FORMAT_STRINGS = 1209,
    IDS_FORMAT_STRING_TOO_LONG_AT = 1210,
    IDS_TOO_MANY_VARIABLES_AT = 1211,
    IDS_BAD_VARIABLE = 1212,
    IDS_BAD_VARIABLE_FORMAT = 1213,
    IDS_BAD_SOFTWARE_ID = 1214,
    IDS_WRONG_SOFTWARE_NUMBER = 1215,
    IDS_MULTIPLE_FORMAT_STRINGS = 1216,
    IDS_INVALID_FLOAT = 1250,
    IDS_NO_STRING_POOL = 1251,
    IDS_COMPANY = 61448,
    // The frames: title, status bar panes, and each command's prompt and tool tip ("prompt\ntip").
    IDS_APP_TITLE = 57344,
    IDS_NO_CATEGORY = 61446,
    IDS_CATEGORY_COMPANY = 61447,
    IDS_CMD_FILE_NEW = 57600,
    IDS_CMD_FILE_OPEN = 57601,
    IDS_CMD_FILE_CLOSE = 57602,
    IDS_CMD_FILE_SAVE = 57603,
    IDS_CMD_PRINT = 57607,
    IDS_CMD_PREVIEW = 32788,
    IDS_CMD_POOL_SAVE = 32795,
    IDS_CMD_POOL_LOAD = 32794,
    IDS_CMD_FORMAT_SETTINGS = 32809,
    IDS_CMD_DEFAULT_SETTINGS = 32808,
    IDS_CMD_ATTRIBUTE = 32823,
    IDS_CMD_ABOUT = 57664,
};

const platform::StringTable& Strings();

// The text of an id as the model holds text; empty when the table has none.
WString LoadString(unsigned id);

}  // namespace rosmet
