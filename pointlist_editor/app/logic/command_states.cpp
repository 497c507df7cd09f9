/*
 * Decides from the view's flags whether a command is enabled; an id without a case of its own is
 * enabled.
 */
#include "pointlist_editor/app/logic/command_states.h"

#include "pointlist_editor/app/logic/command_ids.h"

namespace ostrin {

bool IsCommandEnabled(int id, const ViewCommandState& state) {
    switch (id) {
        case ID_FILE_SAVE:
            return state.saved_under_chosen_name || state.modified;
        case ID_DELETE_LINES:
            return state.selection_valid;
        default:
            return true;
    }
}

}  // namespace ostrin
