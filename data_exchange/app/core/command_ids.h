#pragma once
// The program's command ids: the menus, the accelerators, the tool bar and the panes' context
// menus (resources 130, 132 and 133) share them.
#include "platform/ui/command_table.h"

namespace travan {

enum CommandId : int {
    ID_NEW_FOLDER = 32771,
    ID_RENAME = 32774,
    ID_DELETE = 32775,
    ID_UPDATE = 32776,
    ID_COPY = 32777,
    ID_MOVE = 32778,
    ID_VIEW_FILE = 32781,
    ID_FILE_INFO = 32785,
    ID_PORT_SETTINGS = 32788,
    ID_VIEW_ADDRESS_BAR = 32792,
    ID_VIEW = 32801,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = platform::ui::kIdViewToolBar,
    ID_VIEW_STATUS_BAR = platform::ui::kIdViewStatusBar,
};

// The panes' context menus: the pane that lists ports, and the other.
enum MenuId : int { IDR_PORTS_MENU = 132, IDR_FILES_MENU = 133 };

}  // namespace travan
