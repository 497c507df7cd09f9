#pragma once
// The road alignment editor's string table and its command ids (a command's status-bar
// prompt and tool tip stand in the table under its id).
#include "platform/string_table.h"

namespace dorvek {

enum CommandId : int {
    ID_DATA_ALIGNMENT = 32773,
    ID_DATA_COMMUNICATION = 32775,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_APP_ABOUT = 57664,
};

enum StringId : unsigned {
    IDS_CREATE_CONNECTION_FAILED = 129,
    IDS_CREATE_THREAD_FAILED = 130,
    IDS_PORT_OPENED = 131,
    IDS_NOT_CONNECTED = 132,
    IDS_CLOSE_PORT_FAILED = 133,
    IDS_DOC_TITLE = 61546,
    IDS_LINE = 61568,
    IDS_CIRCLE = 61569,
    IDS_SPIRAL = 61570,
    IDS_END_POINT = 61571,
    IDS_MAIN_POINT_FILTER = 61581,
    IDS_TYPE_ERROR = 61584,
    IDS_CROSS_POINT_FILTER = 61588,

    // Texts of the forms and dialogs.
    IDS_INFORMATION = 62100,
    IDS_INCOMPLETE,
    IDS_CHAINAGE_EXISTS,
    IDS_CONFIRM_DELETE,
    IDS_NOT_ENOUGH_POINTS,
    IDS_PORT_NOT_OPEN,
    IDS_WRITE_FAILED,
    IDS_STAKEOUT_RESULT,
    IDS_TRANSECTION,
    IDS_ALIGNMENT,
    IDS_FIXED_POINT,
    IDS_FIXED_POINT_FILTER,
    IDS_OPEN_PORT,
    IDS_CLOSE_PORT,
    IDS_SAVE_TABLES,

    // Column headers of the two tables.
    IDS_COL_INDEX = 62200,
    IDS_COL_CHAINAGE,
    IDS_COL_X,
    IDS_COL_Y,
    IDS_COL_ANGLE,
    IDS_COL_RADIUS,
    IDS_COL_SPIRAL_IN,
    IDS_COL_SPIRAL_OUT,
    IDS_COL_LINE_TYPE,

    IDS_ABOUT_CAPTION = 62300,
    IDS_ABOUT_VERSION,
};

const platform::StringTable& Strings();

}  // namespace dorvek
