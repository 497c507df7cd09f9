#pragma once
// Ostrin's command ids: the menus', the tool bar's, the accelerators' and the grid's pop-up
// menu's, and the status-bar panes'.
namespace ostrin {

enum CommandId : int {
    ID_INSERT_LINE = 32774,
    ID_SETTINGS = 32776,
    ID_DELETE_LINES = 32778,
    ID_DATA_CHECK = 32779,
    ID_COLUMN = 32786,
    ID_COLUMN_POPUP = 32787,  // the pop-up menu's Column
    ID_INDICATOR_UNIT = 59143,
    ID_INDICATOR_RESOLUTION = 59144,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,  // a key without a command: always greyed
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

// Menu 128 (no document open), menu 129 (a point list), the grid's pop-up menu 130, tool bar
// 128.
enum MenuId : int { IDR_MAINFRAME_MENU = 128, IDR_OSTRINTYPE_MENU = 129, IDR_POPUP_MENU = 130 };

}  // namespace ostrin
