// The enabling rules of the panes' file commands and of the drivers' two commands.
#include "data_exchange/app/core/command_states.h"

#include <gtest/gtest.h>

#include "data_exchange/app/core/command_ids.h"

namespace {

using travan::PaneSelection;

// Starts from the default selection with `selected` set, so what a case enables comes from the
// fields its lambda turns on. `set` is a plain function pointer, so the lambdas passed here cannot
// capture anything.
PaneSelection Selected(void (*set)(PaneSelection&)) {
    PaneSelection s;
    s.selected = true;
    set(s);
    return s;
}

TEST(CommandStates, EachPaneCommandFollowsItsPartOfTheSelection) {
    const PaneSelection none;
    const PaneSelection renamable = Selected([](PaneSelection& s) { s.may_rename = true; });
    const PaneSelection deletable = Selected([](PaneSelection& s) { s.may_delete = true; });
    // A folder on the PC has `pc_path` but not `is_file`, so the refused view and information
    // cases below show that the path alone is not enough.
    const PaneSelection folder = Selected([](PaneSelection& s) {
        s.takes_new_folder = true;
        s.folder_or_medium = true;
        s.pc_path = true;
    });
    // Differs from `instrument_file` in `pc_path` alone: both allow file information, but viewing
    // needs the PC path as well.
    const PaneSelection pc_file = Selected([](PaneSelection& s) {
        s.is_file = true;
        s.pc_path = true;
    });
    const PaneSelection instrument_file = Selected([](PaneSelection& s) { s.is_file = true; });
    // With a drop effect of 2 copying is enabled and moving is not; with 3 moving is enabled. The
    // other selections leave the field at its default, which the copy_without_drop case expects to
    // refuse copying.
    const PaneSelection copy_only = Selected([](PaneSelection& s) { s.drop_effect = 2; });
    const PaneSelection move_or_copy = Selected([](PaneSelection& s) { s.drop_effect = 3; });
    // Bits without a selection say nothing.
    PaneSelection stale = renamable;
    // Taken from `renamable`, so `may_rename` is still set here. Each stale case must be refused
    // because `selected` is false, whatever the other fields say.
    stale.selected = false;
    stale.may_delete = stale.takes_new_folder = stale.is_file = stale.pc_path = true;

    const struct Case {
        const char* name;
        int id;
        PaneSelection selection;
        bool enabled;
    } cases[] = {
        {"rename", travan::ID_RENAME, renamable, true},
        {"rename_not_allowed", travan::ID_RENAME, deletable, false},
        {"delete", travan::ID_DELETE, deletable, true},
        {"delete_not_allowed", travan::ID_DELETE, renamable, false},
        {"new_folder", travan::ID_NEW_FOLDER, folder, true},
        {"new_folder_in_a_file", travan::ID_NEW_FOLDER, pc_file, false},
        {"view_file", travan::ID_VIEW_FILE, pc_file, true},
        {"view", travan::ID_VIEW, pc_file, true},
        {"view_a_folder", travan::ID_VIEW_FILE, folder, false},
        {"view_an_instrument_file", travan::ID_VIEW_FILE, instrument_file, false},
        {"information_pc", travan::ID_FILE_INFO, pc_file, true},
        {"information_instrument", travan::ID_FILE_INFO, instrument_file, true},
        {"information_folder", travan::ID_FILE_INFO, folder, false},
        {"copy_of_read_only", travan::ID_COPY, copy_only, true},
        {"move_of_read_only", travan::ID_MOVE, copy_only, false},
        {"move", travan::ID_MOVE, move_or_copy, true},
        {"copy_without_drop", travan::ID_COPY, pc_file, false},
        {"nothing_selected", travan::ID_DELETE, none, false},
        {"stale_bits", travan::ID_RENAME, stale, false},
        {"stale_bits_view", travan::ID_VIEW_FILE, stale, false},
        {"stale_bits_information", travan::ID_FILE_INFO, stale, false},
        {"update_is_none_of_them", travan::ID_UPDATE, move_or_copy, false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the name tells
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(travan::IsPaneCommandEnabled(c.id, c.selection), c.enabled) << c.name;
}

TEST(CommandStates, ThePanesCommandsAreTheFileCommands) {
    for (int id :
         {travan::ID_RENAME, travan::ID_DELETE, travan::ID_NEW_FOLDER, travan::ID_VIEW_FILE,
          travan::ID_VIEW, travan::ID_COPY, travan::ID_MOVE, travan::ID_FILE_INFO})
        EXPECT_TRUE(travan::IsPaneCommand(id)) << id;
    // ID_EDIT_COPY must not be taken for the pane's own ID_COPY, and 0 must not match any pane
    // command.
    const int others[] = {travan::ID_UPDATE,       travan::ID_PORT_SETTINGS, travan::ID_APP_ABOUT,
                          travan::ID_VIEW_TOOLBAR, travan::ID_EDIT_COPY,     0};
    for (int id : others) EXPECT_FALSE(travan::IsPaneCommand(id)) << id;
}

TEST(CommandStates, UpdateAndPortSettingsWaitForABusyDriver) {
    for (int id : {travan::ID_UPDATE, travan::ID_PORT_SETTINGS}) {
        EXPECT_TRUE(travan::IsDriverCommandEnabled(id, false)) << id;
        EXPECT_FALSE(travan::IsDriverCommandEnabled(id, true)) << id;
    }
    // An idle driver does not enable just any id: a command other than these two gets false
    // whatever the busy flag is.
    EXPECT_FALSE(travan::IsDriverCommandEnabled(travan::ID_COPY, false));
}

}  // namespace
