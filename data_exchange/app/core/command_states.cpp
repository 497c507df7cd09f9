/*
 * Decides which commands are enabled from nothing but the id and the state passed in. The two pane
 * functions list the same ids, so a new pane command needs a case in both switches.
 */
#include "data_exchange/app/core/command_states.h"

#include "data_exchange/app/core/command_ids.h"

namespace travan {

bool IsPaneCommand(int id) {
    switch (id) {
        case ID_RENAME:
        case ID_DELETE:
        case ID_NEW_FOLDER:
        case ID_VIEW_FILE:
        case ID_VIEW:
        case ID_COPY:
        case ID_MOVE:
        case ID_FILE_INFO:
            return true;
        default:
            return false;
    }
}

bool IsPaneCommandEnabled(int id, const PaneSelection& s) {
    switch (id) {
        case ID_RENAME:
            return s.selected && s.may_rename;
        case ID_DELETE:
            return s.selected && s.may_delete;
        case ID_NEW_FOLDER:
            return s.selected && s.takes_new_folder;
        case ID_VIEW_FILE:
        case ID_VIEW:
            return s.selected && s.pc_path && !s.folder_or_medium;
        // Copy and move rest on the drop effect alone, not on the selected flag: an effect of 3
        // enables both, the default 0 neither.
        case ID_COPY:
            return (s.drop_effect & 2) != 0;
        case ID_MOVE:
            return (s.drop_effect & 1) != 0;
        case ID_FILE_INFO:
            return s.selected && s.is_file;
        default:
            return false;
    }
}

bool IsDriverCommandEnabled(int id, bool driver_busy) {
    return (id == ID_UPDATE || id == ID_PORT_SETTINGS) && !driver_busy;
}

}  // namespace travan
