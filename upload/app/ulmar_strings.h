#pragma once
// The upload program's one string table: program, engine and windows.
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

}  // namespace ulmar
