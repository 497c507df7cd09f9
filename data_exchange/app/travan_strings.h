#pragma once
// The data exchange program's string table: the program and its windows, over the drivers'
// table (data_exchange/drivers/driver_strings.h), whose ids it finds too.
#include "data_exchange/drivers/driver_strings.h"
#include "platform/string_table.h"

namespace travan {

enum StringId : unsigned {
    // The document string of the one document/frame pair (also the id of the program's icon).
    IDR_MAINFRAME = 130,
    IDS_EXT_ASC = 131,
    IDS_COMM_TIMEOUT = 304,
    IDS_EXT_DXF = 334,
    IDS_BYTES_OF = 335,
    IDS_DELETE_TITLE = 358,
    IDS_ENTER_NEW_NAME = 365,
    IDS_COMM_SETTINGS = 372,
    IDS_NEW_FOLDER = 374,
    // The nine filter texts of the filter box, in order.
    IDS_FILTER_FIRST = 378,
    IDS_FILTER_ALL = 378,
    IDS_FILTER_LAST = 386,
    IDS_EXT_TXT = 393,
    IDS_FILE_FILTERING = 408,
    IDS_NEW_FOLDER_FAILED = 412,
    IDS_NO_MEMORY_CARD = 425,
    IDS_SOURCE_FILE = 429,
    IDS_DESTINATION = 430,
    IDS_EXT_DAT = 434,
    // Under a command's id: its status-bar prompt, then after "\n" its tool tip.
    IDS_COMMAND_DELETE = 32775,
    IDS_COMMAND_UPDATE = 32776,
    IDS_COMMAND_COPY = 32777,
    IDS_COMMAND_MOVE = 32778,
    IDS_OLE_INIT_FAILED = 62000,
    IDS_ATTRIBUTE = 62001,
    IDS_COUNTER = 62004,
    // The browser view: placeholders, file information and the copy window.
    IDS_BYTES = 407,
    IDS_DEVICE_NOT_DETECTED = 413,
    IDS_CODE_ASCII = 421,
    IDS_FORMAT_ASCII = 422,
    IDS_COPY = 426,
    IDS_MOVE = 431,
    IDS_CODELIST_PLOTBASE = 433,
    // Drops that cannot run, and why.
    IDS_DRAG_NOT_DRAGGABLE = 62400,
    IDS_DRAG_ITEMS_BELOW = 62401,
    IDS_DROP_NOT_TAKEN = 62402,
    IDS_DROP_COPY_ONLY = 62403,
    IDS_DROP_SAME_PANE = 62404,
};

const platform::StringTable& Strings();

}  // namespace travan
