#pragma once
// The upload program's string table: the program and its windows, over the engine's table
// (upload/engine/engine_strings.h), whose ids it finds too.
#include <string>

#include "platform/string_table.h"
#include "upload/engine/engine_strings.h"

namespace ulmar {

enum StringId : unsigned {
    // The title and document template string (also the id of the program's icon); its first
    // line is the frame title and, with " Class", the single-instance guard's name.
    IDR_MAINFRAME = 2,
    IDS_COMM_SETTINGS = 372,
    IDS_TERVIK = 374,
    IDS_TERVIK_ULMAR = 375,
    IDS_OFFLINE_QUESTION = 61302,
    IDS_UNSUPPORTED_INSTRUMENT = 61353,
    IDS_NO_WIDESWEEP = 61366,
    // Initial texts of the status bar's two program panes.
    IDS_PANE_INSTRUMENT = 59142,
    IDS_PANE_MAKER = 59143,
    // The recovery question of start-up (a literal of the program's own, kept here).
    IDS_RECOVERY_QUESTION = 62100,
    // The question before a character set goes with the languages that use it (the names
    // follow, one a line), and its caption: the program's own texts, kept here.
    IDS_DELETE_FONT_LANGUAGES = 62101,
    IDS_DELETE_FONT = 62102,
    // The end of an upload sequence that chose no group (one whose groups sent nothing ends
    // with the engine's IDS_NOTHING_UPLOADED).
    IDS_NO_GROUP_CHOSEN = 62103,
    // The question when the main frame is closed while a transfer runs.
    IDS_CLOSE_DURING_TRANSFER = 62105,
    // The language keys of the install wizard.
    IDS_ARABIC = 61317,
    IDS_ARABIC_INDIAN_NUMBERS = 61328,
    IDS_ARABIC_ARABIC_NUMBERS = 61329,

    // The engine, the instrument models and their windows.
    IDS_NO_APPLICATION_LOADED = 61213,
    IDS_NO_LANGUAGE_TO_DELETE = 61260,
    IDS_DELETE_LANGUAGE = 61261,
    IDS_RECONFIRM_QUESTION = 61280,
    IDS_REINITIALIZE_QUESTION = 61281,
    IDS_RECONFIRM_MEMORY = 61282,
    IDS_REINITIALIZE_MEMORY = 61283,
    IDS_BYTES = 61284,
    IDS_VIEW_APPLICATION_CAPTION = 61331,
    IDS_NO_EDM = 61351,
    IDS_PERCENT_FORMAT = 61383,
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
};

// Status-bar pane ids of the two program panes.
inline constexpr int ID_INDICATOR_INSTRUMENT = 0xE706;
inline constexpr int ID_INDICATOR_MAKER = 0xE707;

const platform::StringTable& Strings();
// The text of `id` as the program's bytes (Windows-1252), for texts that meet instrument texts.
std::string TableBytes(unsigned id);

}  // namespace ulmar
