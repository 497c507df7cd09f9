#pragma once
// The upload program's one string table: program, engine and windows.
#include <string>

#include "platform/string_table.h"

namespace ulmar {

enum StringId : unsigned {
    // The title and document template string (also the id of the program's icon); its first
    // line is the frame title and, with " Class", the single-instance guard's name.
    IDR_MAINFRAME = 2,
    IDS_COMM_SETTINGS = 372,
    IDS_TERVIK = 374,
    IDS_TERVIK_ULMAR = 375,
    IDS_ALL_FILES_UPLOADED = 61209,
    IDS_OFFLINE_QUESTION = 61302,
    IDS_UNSUPPORTED_INSTRUMENT = 61353,
    IDS_NO_WIDESWEEP = 61366,
    // Initial texts of the status bar's two program panes.
    IDS_PANE_INSTRUMENT = 59142,
    IDS_PANE_MAKER = 59143,
    IDS_APP_TITLE = 57344,
    // The recovery question of start-up (a literal of the program's own, kept here).
    IDS_RECOVERY_QUESTION = 62100,
    // The question before a character set goes with the languages that use it (the names
    // follow, one a line), and its caption: the program's own texts, kept here.
    IDS_DELETE_FONT_LANGUAGES = 62101,
    IDS_DELETE_FONT = 62102,

    // The engine, the instrument models and their windows.
    IDS_INITIALIZE_COMMUNICATIONS = 327,
    IDS_PLEASE_WAIT = 329,
    IDS_INITIALIZE_TEKVOR = 359,
    IDS_NO_APPLICATION_LOADED = 61213,
    IDS_RETURN_CODE = 61232,
    IDS_DELETE = 61241,
    IDS_NO_LANGUAGE_TO_DELETE = 61260,
    IDS_DELETE_LANGUAGE = 61261,
    IDS_RECONFIRM_QUESTION = 61280,
    IDS_REINITIALIZE_QUESTION = 61281,
    IDS_RECONFIRM_MEMORY = 61282,
    IDS_REINITIALIZE_MEMORY = 61283,
    IDS_BYTES = 61284,
    IDS_INITIALIZE = 61309,
    IDS_VIEW_APPLICATION_CAPTION = 61331,
    IDS_NO_EDM = 61351,
    IDS_CANNOT_DETECT_INSTRUMENT = 61352,
    IDS_INSTRUMENT_NOT_FOUND = 61354,
    IDS_DOWNLOAD_IN_PROGRESS = 61357,
    IDS_SYSTEM_SOFTWARE_UPLOADED = 61367,
    IDS_PERCENT_FORMAT = 61383,
    IDS_FIRMWARE_UPLOADING = 61384,
    IDS_SYSTEM_SOFTWARE_UPLOADING = 61397,
    // The K7 firmware kind dialog's default extensions and filter entries.
    IDS_K7_FILTER_ALL = 61400,
    IDS_K7_EXT_FW = 61401,
    IDS_K7_EXT_LOADER = 61402,
    IDS_K7_EXT_SYS = 61403,
    IDS_K7_EXT_GAMMA = 61404,
    IDS_K7_FILTER_FW = 61405,
    IDS_K7_FILTER_LOADER = 61406,
    IDS_K7_FILTER_SYS = 61407,
    IDS_K7_FILTER_GAMMA = 61408,
    IDS_K7_EXT_HEX = 61409,
    IDS_K7_FILTER_SMM = 61410,
    IDS_K7_EXT_XLDR = 61411,
    IDS_K7_EXT_IPL = 61412,
    IDS_K7_FILTER_XLDR = 61413,
    IDS_K7_FILTER_IPL = 61414,
    // The serial instruments' file dialog's caption.
    IDS_UPLOAD_FILES = 61364,
    // The error box: a code name and a description for each return code of its table.
    IDS_NAME_LOW_POWER = 61223,
    IDS_NAME_LDR_PENDING = 61224,
    IDS_NAME_LDR_PRGM_OCC = 61225,
    IDS_NAME_LDR_ALREADY_EXIST = 61226,
    IDS_NAME_LDR_SIZE_ERROR = 61227,
    IDS_NAME_LDR_MEM_ERROR = 61228,
    IDS_NAME_LDR_PRGM_NOT_EXIST = 61229,
    IDS_NAME_LDR_FUNC_OCC = 61230,
    IDS_NAME_LDR_RUN_ERROR = 61231,
    IDS_NAME_LDR_OBJ_TYPE_ERROR = 61308,
    IDS_NAME_UNKNOWN_RPC = 61338,
    IDS_NAME_PORT_NOT_AVAILABLE = 61339,
    IDS_NAME_PORT_NOT_OPEN = 61342,
    IDS_NAME_UNHANDLED = 61345,
    IDS_NAME_CANNOT_FIND_KRV = 61349,
    IDS_TEXT_LOW_POWER = 61214,
    IDS_TEXT_LDR_PENDING = 61215,
    IDS_TEXT_LDR_PRGM_OCC = 61216,
    IDS_TEXT_LDR_ALREADY_EXIST = 61217,
    IDS_TEXT_LDR_SIZE_ERROR = 61218,
    IDS_TEXT_LDR_MEM_ERROR = 61219,
    IDS_TEXT_LDR_PRGM_NOT_EXIST = 61220,
    IDS_TEXT_LDR_FUNC_OCC = 61221,
    IDS_TEXT_LDR_RUN_ERROR = 61222,
    IDS_TEXT_LDR_OBJ_TYPE_ERROR = 61265,
    IDS_TEXT_BAD_VERSION = 61307,
    IDS_TEXT_UNKNOWN_RPC = 61337,
    IDS_TEXT_PORT_NOT_AVAILABLE = 61340,
    IDS_TEXT_PORT_NOT_OPEN = 61341,
    IDS_TEXT_UNHANDLED = 61346,
    IDS_TEXT_CANNOT_FIND_KRV = 61348,

    // The K7 engines' status texts (the failing reply codes' texts are those of
    // k7::TextForCode, under the same ids).
    IDS_DEVICE_NOT_CONNECTED = 320,
    IDS_K7_FILE_TOO_LARGE = 61368,
    IDS_K7_FILE_EMPTY = 61369,
    IDS_K7_TRANSFER_FAILED = 61370,
    IDS_K7_CHECKSUM_ERROR = 61371,
    IDS_K7_INSUFFICIENT_MEMORY = 61372,
    IDS_K7_SYSTEM_UPDATING = 61374,
    IDS_K7_LOW_BATTERY = 61376,
    IDS_K7_INITIAL_CONNECTION = 61378,
    IDS_K7_TRANSFER_TIMEOUT = 61379,
    IDS_K7_HEADER_ERROR = 61380,
    IDS_K7_ID_ERROR = 61381,
    IDS_K7_UNKNOWN_CODE = 61382,
    IDS_K7_CODE_FAILED = 61389,
    IDS_K7_CE_ERROR = 61390,
    IDS_K7_FILE_ERROR = 61392,
    IDS_K7_NO_FILE = 61394,
    IDS_K7_INITIALIZING = 61395,
    IDS_K7_ERROR_CODE = 61396,
    IDS_K7_EDM_INITIALIZING = 61398,
    IDS_K7_EDM_FAILED = 61399,
    IDS_K7_BOOT_INITIALIZING = 61415,
    IDS_K7_MODULE_INITIALIZING = 61500,

    // Status-bar prompts and tool tips of the commands: the id of the command; the part after
    // "\n" is the tool tip.
    ID_FILE_OPEN = 57601,
    ID_VIEW_APPLICATION = 30771,
    ID_SAVE_CONFIGURATION = 32796,
    ID_DELETE_APPLICATION = 30777,
    ID_DELETE_SYSTEM_LANGUAGE = 32778,
    ID_MEMORY_MANAGEMENT = 32781,
    ID_OFFLINE_MODE = 32782,
    ID_PORT_SETTINGS = 30775,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Command ids that carry no string of their own.
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_APP_ABOUT = 57664,
    ID_K7_TRANSFER_DONE = 2026,
};

// Status-bar pane ids of the two program panes.
inline constexpr int ID_INDICATOR_INSTRUMENT = 0xE706;
inline constexpr int ID_INDICATOR_MAKER = 0xE707;

const platform::StringTable& Strings();
// The text of `id` as the program's bytes (Windows-1252), for texts that meet instrument texts.
std::string TableBytes(unsigned id);

}  // namespace ulmar
