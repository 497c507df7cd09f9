#pragma once
// The data exchange program's string table.
#include "platform/string_table.h"

namespace travan {

enum StringId : unsigned {
    // The document string of the one document/frame pair (also the id of the program's icon).
    IDR_MAINFRAME = 130,
    IDS_EXT_ASC = 131,
    IDS_GENERAL_ERROR = 234,
    // The conversion results of the drivers' conversion box.
    IDS_CONVERSION_ERROR = 237,
    IDS_CONVERSION_ABORTED = 238,
    IDS_FATAL_HARDWARE_ERROR = 239,
    IDS_TRAVAN_TERMINATED = 240,
    IDS_CONVERSION_NOT_COMPLETED = 241,
    IDS_BAD_UNITS = 242,
    IDS_CANNOT_CONVERT = 243,
    IDS_CONVERSION_CHANGED = 244,
    IDS_WARNING = 302,
    IDS_PORT_IN_USE = 303,
    IDS_COMM_TIMEOUT = 304,
    IDS_COMM_ERROR = 305,
    IDS_ERROR = 312,
    IDS_INVALID_SOURCE = 315,
    IDS_NO_VALID_MEDIUM = 317,
    IDS_INIT_COMMUNICATION = 327,
    IDS_PLEASE_WAIT = 329,
    IDS_EXT_DXF = 334,
    IDS_BYTES_OF = 335,
    IDS_UPLOADING = 336,
    IDS_DOWNLOADING = 337,
    IDS_CODE = 338,
    IDS_FORMAT_FILES = 340,
    IDS_JOBS = 342,
    IDS_QXF = 351,
    IDS_OVIX = 352,
    IDS_FILE_EXISTS = 355,
    IDS_DELETE_TITLE = 358,
    IDS_ENTER_NEW_NAME = 365,
    IDS_READ_MEMORY_CARD = 360,
    IDS_MEASUREMENTS_DATA = 363,
    IDS_FIXED_POINTS = 368,
    IDS_COMM_SETTINGS = 372,
    // The nine filter texts of the filter box, in order.
    IDS_FILTER_FIRST = 378,
    IDS_FILTER_ALL = 378,
    IDS_FILTER_LAST = 386,
    IDS_EXT_CRF = 387,
    IDS_EXT_CRD = 389,
    IDS_EXT_MDT = 390,
    IDS_EXT_QXF = 392,
    IDS_EXT_TXT = 393,
    IDS_EXT_OVX = 394,
    IDS_FILE_FILTERING = 408,
    IDS_MEMORY_CARD_FULL = 414,
    IDS_FIXED_POINTS_FILE = 420,
    IDS_NO_MEMORY_CARD = 425,
    IDS_SOURCE_FILE = 429,
    IDS_DESTINATION = 430,
    IDS_EXT_DAT = 434,
    IDS_APP_TITLE = 57344,
    IDS_TIP_COPY = 61204,
    IDS_TIP_MOVE = 61205,
    IDS_TIP_DELETE = 61206,
    IDS_TIP_UPDATE = 61207,
    IDS_OLE_INIT_FAILED = 62000,
    IDS_ATTRIBUTE = 62001,
    IDS_EXT_XML = 62003,
    IDS_COUNTER = 62004,
};

const platform::StringTable& Strings();

}  // namespace travan
