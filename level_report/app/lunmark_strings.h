#pragma once
// The level tool's string table.
#include "platform/string_table.h"

namespace lunmark {

// The frame's commands, the standard document commands and About.
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_APP_ABOUT = 57664,
};

enum StringId : unsigned {
    IDS_OLE_INIT_FAILED = 100,
    IDD_LUNMARK_FORM = 101,  // the form's template
    IDS_REPORT_NOT_GENERATED = 102,
    IDS_TEMPLATE_MISSING = 103,
    IDS_NO_LINE_DATA = 104,
    IDS_NO_MEASUREMENTS = 105,
    IDS_NOT_LEVELING_LINE = 106,
    IDS_DELETE_SELECTED = 107,
    IDS_NOT_SUPPORTED = 108,
    IDS_LEVEL_FILE_FILTER = 111,
    // The document string (also the title string of the guard and the program's icon).
    IDR_MAINFRAME = 128,
    IDD_REPORT_EXPORT = 130,
    // Texts of this port: problems the original left to the framework.
    IDS_TEXT_TOO_LONG = 200,       // %s: the field's label
    IDS_LEVEL_FILE_PROBLEM = 201,  // %s: what the reader found
    IDS_CANNOT_OPEN_FILE = 202,    // %s: the path
};

const platform::StringTable& Strings();

}  // namespace lunmark
