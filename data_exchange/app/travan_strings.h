#pragma once
// The data exchange program's string table.
#include "platform/string_table.h"

namespace travan {

enum StringId : unsigned {
    // The document string of the one document/frame pair (also the id of the program's icon).
    IDR_MAINFRAME = 130,
    IDS_GENERAL_ERROR = 234,
    // The deletion questions: first line and question of a card, a folder, a file and the
    // internal memory.
    IDS_DELETE_CARD = 273,
    IDS_DELETE_CARD_QUESTION = 274,
    IDS_DELETE_FOLDER = 275,
    IDS_DELETE_FOLDER_QUESTION = 276,
    IDS_DELETE_FILE = 277,
    IDS_DELETE_FILE_QUESTION = 278,
    IDS_DELETE_MEMORY = 279,
    IDS_DELETE_MEMORY_QUESTION = 280,
    IDS_WARNING = 302,
    IDS_COMM_TIMEOUT = 304,
    IDS_ERROR = 312,
    IDS_NO_VALID_MEDIUM = 317,
    IDS_INIT_COMMUNICATION = 327,
    IDS_PLEASE_WAIT = 329,
    IDS_FILE_EXISTS = 355,
    IDS_READ_MEMORY_CARD = 360,
    IDS_COMM_SETTINGS = 372,
    IDS_NEW_FOLDER = 374,
    // The nine filter texts of the filter box, in order.
    IDS_FILTER_FIRST = 378,
    IDS_FILTER_ALL = 378,
    IDS_FILTER_LAST = 386,
    IDS_FILE_FILTERING = 408,
    IDS_NEW_FOLDER_FAILED = 412,
    IDS_MEMORY_CARD_FULL = 414,
    IDS_NO_MEMORY_CARD = 425,
    IDS_APP_TITLE = 57344,
    IDS_TIP_COPY = 61204,
    IDS_TIP_MOVE = 61205,
    IDS_TIP_DELETE = 61206,
    IDS_TIP_UPDATE = 61207,
    IDS_OLE_INIT_FAILED = 62000,
    IDS_ATTRIBUTE = 62001,
};

const platform::StringTable& Strings();

}  // namespace travan
