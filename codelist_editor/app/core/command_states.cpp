#include "codelist_editor/app/core/command_states.h"

#include "codelist_editor/app/core/kelmo_ids.h"

namespace kelmo {

std::optional<bool> FileCommandEnabled(int id, FilePane pane, const CodelistState& state) {
    const bool tree = pane == FilePane::kTree;
    switch (id) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_SAVE_ALL:
        case ID_FILE_PRINT:
            break;
        default:
            return std::nullopt;
    }
    if (tree && !state.has_manager) return std::nullopt;
    if (!state.has_manager) return false;
    switch (id) {
        case ID_FILE_SAVE:
            // A list never saved is saved through Save As from a list view.
            return state.named && (state.changed || (!tree && state.is_new));
        case ID_FILE_SAVE_AS:
            return state.named;
        case ID_SAVE_ALL:
            return state.any_modified;
        default:
            // The list views never print.
            return tree && state.named;
    }
}

}  // namespace kelmo
