/*
 * Answers which commands belong to the format tree and which of them are enabled, and finds the
 * output slot behind a selected tree item. The enabling rule works on plain values, so the caller
 * has to fill a TreeCommandState first: AssignableSlot gives the slot for an item, SlotHasText
 * looks through its strings, and that result belongs in slot_has_text.
 */
#include "format_editor/model/command_states.h"

#include <cstdint>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/utility.h"

namespace rosmet {

bool IsTreeCommand(int id) {
    switch (id) {
        case ID_ASSIGNED_SOFTWARE:
        case ID_CLEAR_STRING:
        case ID_ATTRIBUTE:
        case ID_FORMAT_SETTINGS:
        case ID_DEFAULT_SETTINGS:
        case ID_POOL_LOAD:
        case ID_POOL_SAVE:
        case ID_OUTPUT_PREVIEW:
            return true;
        default:
            return false;
    }
}

bool IsTreeCommandEnabled(int id, const TreeCommandState& state) {
    const bool string_selected = state.current_code > 0 && state.selected_level == 2;
    switch (id) {
        case ID_ASSIGNED_SOFTWARE:
            return state.slot_has_text;
        case ID_CLEAR_STRING:
            return string_selected;
        case ID_ATTRIBUTE:
            return state.has_format;
        case ID_POOL_LOAD:
        case ID_POOL_SAVE:
            return string_selected && state.has_pool;
        case ID_FORMAT_SETTINGS:
        case ID_DEFAULT_SETTINGS:
        case ID_OUTPUT_PREVIEW:
            return true;
        default:
            return false;
    }
}

long AssignableSlot(int level, long code, long parent_code, long root_code) {
    // Slot 11005000 directly under group 3 gives itself; string 11005002 below that slot gives its
    // parent, again 11005000.
    if (level == 1 && parent_code == 3) return code;
    if (level == 2 && root_code == 3) return parent_code;
    return -1;
}

bool SlotHasText(CFormatTemplate& format_template, CDocFormat& data, long slot) {
    if (slot < 0) return false;
    CFTFormat* f =
        format_template.FindFormat(CUtility::GetCodeThousands(static_cast<int>(slot)), 1);
    if (!f) return false;
    WString text, vars, ids;
    // String codes start at stem + 1: slot id 5 with three strings is looked up as 11005001 to
    // 11005003, and the first one with text ends the search.
    const auto stem = static_cast<uint32_t>(11000000 + f->m_nID * 1000);
    for (int n = 1; n <= f->m_nStrCount; ++n)
        if (data.GetFormatString(stem + static_cast<uint32_t>(n), text, vars, ids) && !text.empty())
            return true;
    return false;
}

}  // namespace rosmet
