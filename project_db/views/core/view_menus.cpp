/*
 * Builds the menus of the project tree and the project list as tables of popups, commands and
 * separators. Each table is made on the first call and shared by later ones, so callers get a
 * reference that stays valid and must not expect changes between calls. The commands carry the ids
 * from view_ids.h, which tie an entry to its action whatever its text says.
 */
#include "project_db/views/core/view_menus.h"

#include "project_db/views/core/project_cells.h"
#include "project_db/views/core/view_ids.h"

namespace merrow_views {

namespace {

using M = MenuTableItem;

}  // namespace

const MenuTable& ProjectTreeMenu() {
    static const MenuTable menu{
        M::Popup("Projects", {M::Popup("%01", {M::Command(ID_TREE_GENERAL, "General"),
                                               M::Command(ID_TREE_COORDINATES, "Coordinates"),
                                               M::Command(ID_TREE_DICTIONARY, "Dictionary"),
                                               M::Command(ID_TREE_STATISTICS, "Statistics"),
                                               M::Command(ID_TREE_POINTS, "%02"),
                                               M::Command(ID_TREE_ANTENNAS, "%03")})}),
    };
    return menu;
}

const MenuTable& ProjectListMenu() {
    // Built in a function called on the spot, so that the loop can fill the table before it
    // becomes constant.
    static const MenuTable menu = [] {
        const M header = M::Popup("Header", {M::Command(ID_HEADER_VIEW, "&View%v"),
                                             M::Command(ID_HEADER_HIDE, "&Hide%h")});
        // The entries stand in the order given here, which is not that of their ids: New is 32790,
        // Open 32875 and Modify 32787.
        const M column = M::Popup("Column", {
                                                M::Command(ID_PROJECT_NEW, "&New..."),
                                                M::Command(ID_PROJECT_OPEN, "&Open..."),
                                                M::Separator(),
                                                M::Command(ID_PROJECT_MODIFY, "&Modify"),
                                                M::Command(ID_PROJECT_DELETE, "&Delete"),
                                                M::Command(ID_PROJECT_SAVE_AS, "&Save As..."),
                                                M::Separator(),
                                                M::Command(ID_PROJECT_COPY, "&Copy..."),
                                                M::Command(ID_PROJECT_MOVE, "&Move..."),
                                                M::Separator(),
                                                M::Command(ID_PROJECT_UPDATE, "&Update..."),
                                                M::Command(ID_PROJECT_MERGE, "&Merge..."),
                                                M::Command(ID_PROJECT_BACKUP, "&Backup"),
                                                M::Separator(),
                                                M::Command(ID_PROJECT_PROPERTIES, "&Properties"),
                                            });
        // One popup per column, each with its own copy of the two submenus, so the popups differ
        // only in their title.
        MenuTable columns;
        // The position in the table equals the column number: entry 3 is "Date Created". Columns
        // that are not inserted, such as "Type", get a popup too, since skipping them would shift
        // those after them.
        for (int c = 0; c < kProjectColumnCount; ++c)
            columns.push_back(M::Popup(ProjectColumnAt(c).title, {header, column}));
        return columns;
    }();
    return menu;
}

}  // namespace merrow_views
