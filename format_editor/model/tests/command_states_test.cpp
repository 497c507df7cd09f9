// The rule that enables the format tree's commands, by table.
#include <gtest/gtest.h>

#include "format_editor/model/command_states.h"

namespace rosmet {
namespace {

TEST(RosmetCommandStates, TreeCommandsFollowTheSelectionAndWhatTheProgramHolds) {
    TreeCommandState string_held;  // an output string in the editor, a pool, a format
    string_held.selected_level = 2;
    string_held.current_code = 11010001;
    string_held.has_pool = true;
    string_held.has_format = true;
    TreeCommandState no_pool = string_held;
    no_pool.has_pool = false;
    TreeCommandState slot_selected = string_held;  // a slot item: the editor holds nothing
    slot_selected.selected_level = 1;
    slot_selected.current_code = -1;
    slot_selected.slot_has_text = true;
    const TreeCommandState nothing;

    struct Case {
        int id;
        const TreeCommandState& state;
        bool enabled;
    };
    for (const Case& c : {
             Case{ID_CLEAR_STRING, string_held, true}, Case{ID_CLEAR_STRING, slot_selected, false},
             Case{ID_POOL_LOAD, string_held, true}, Case{ID_POOL_SAVE, string_held, true},
             Case{ID_POOL_LOAD, no_pool, false}, Case{ID_POOL_SAVE, slot_selected, false},
             Case{ID_ASSIGNED_SOFTWARE, string_held, false},  // no text in the slot
             Case{ID_ASSIGNED_SOFTWARE, slot_selected, true}, Case{ID_ATTRIBUTE, string_held, true},
             Case{ID_ATTRIBUTE, nothing, false}, Case{ID_FORMAT_SETTINGS, nothing, true},
             Case{ID_DEFAULT_SETTINGS, nothing, true}, Case{ID_OUTPUT_PREVIEW, nothing, true},
             Case{ID_FILE_SAVE, string_held, false},  // not the tree's
         }) {
        EXPECT_EQ(IsTreeCommandEnabled(c.id, c.state), c.enabled) << c.id;
    }
    EXPECT_FALSE(IsTreeCommand(ID_VARIABLE_PROPERTIES));
    EXPECT_TRUE(IsTreeCommand(ID_CLEAR_STRING));
}

TEST(RosmetCommandStates, TheSlotOfAnAssignmentIsAnOutputSlotOrTheSlotOfItsString) {
    EXPECT_EQ(AssignableSlot(1, 11010000, 3, -1), 11010000);        // the slot item
    EXPECT_EQ(AssignableSlot(2, 11010001, 11010000, 3), 11010000);  // one of its strings
    EXPECT_EQ(AssignableSlot(1, 21010000, 2, -1), -1);              // an input slot
    EXPECT_EQ(AssignableSlot(2, 21010001, 21010000, 2), -1);
    EXPECT_EQ(AssignableSlot(2, 14000000, 1, 1), -1);  // the file header
    EXPECT_EQ(AssignableSlot(0, 3, -1, -1), -1);
    EXPECT_EQ(AssignableSlot(-1, -1, -1, -1), -1);
}

}  // namespace
}  // namespace rosmet
