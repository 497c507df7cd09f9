/*
 * Builds the context menus of the list views and trims them for the current mode. LoadListMenu
 * turns a menu id into a fresh MenuResource, and PrepareListMenu then takes entries out of that
 * same object, using the id stored in it to decide which rule applies. Neither keeps state between
 * calls, so each showing can start from a newly loaded menu. The trimming relies on the entry
 * order set up while loading, so the two have to be changed together.
 */
#include "codelist_editor/app/core/list_menus.h"

namespace kelmo {
namespace {}  // namespace

// The id is stored even when no case matches, so an unknown id yields a menu that has its id but
// no entries.
MenuResource LoadListMenu(int menu_id) {
    MenuResource menu{menu_id, {}};
    switch (menu_id) {
        // Has the same entries as IDR_LV_CODELIST_MENU except for the jump, which leads to the
        // layers here and to the codes there.
        case IDR_LV_CODELIST_LAYER_MENU:
            menu.entries = {MenuItem(ID_CODELIST_NEW, "Add..."),
                            MenuItem(ID_CODELIST_INSERT, "Insert..."),
                            MenuItem(ID_CODELIST_DELETE, "Delete"),
                            MenuItem(ID_GOTO_LAYERS, "(&G)Go to layers"),
                            MenuSeparator(),
                            MenuItem(ID_CODELIST_PROPERTIES, "Properties...")};
            break;
        // Add is the sole entry, so single-code-list mode leaves this menu with nothing in it.
        case IDR_LV_CODELIST_EMPTY_MENU:
            menu.entries = {MenuItem(ID_CODELIST_NEW, "Add...")};
            break;
        case IDR_LV_CODELIST_MENU:
            menu.entries = {MenuItem(ID_CODELIST_NEW, "Add..."),
                            MenuItem(ID_CODELIST_INSERT, "Insert..."),
                            MenuItem(ID_CODELIST_DELETE, "Delete"),
                            MenuItem(ID_GOTO_CODES, "&G Go to codes"),
                            MenuSeparator(),
                            MenuItem(ID_CODELIST_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_LAYER_MENU:
            menu.entries = {MenuItem(ID_LAYER_NEW, "Add..."),
                            MenuItem(ID_LAYER_INSERT, "Insert..."),
                            MenuItem(ID_LAYER_DELETE, "Delete"),
                            MenuSeparator(),
                            MenuItem(ID_LAYER_GOTO_CODEBLOCKS, "(&G) Go to code blocks"),
                            MenuItem(ID_LAYER_GOTO_CODES, "Go to codes"),
                            MenuSeparator(),
                            MenuItem(ID_LAYER_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_LAYER_EMPTY_MENU:
            menu.entries = {MenuItem(ID_LAYER_NEW, "Add..."),
                            MenuItem(ID_LAYER_GOTO_CODEBLOCKS, "(&G) Go to code blocks")};
            break;
        // PrepareListMenu depends on this order: the three editing commands come first, with a
        // separator right behind them.
        case IDR_LV_ATTRIBUTE_MENU:
            menu.entries = {MenuItem(ID_ATTRIBUTE_NEW, "Add..."),
                            MenuItem(ID_ATTRIBUTE_INSERT, "Insert..."),
                            MenuItem(ID_ATTRIBUTE_DELETE, "Delete"),
                            MenuSeparator(),
                            MenuItem(ID_ATTRIBUTE_GOTO_CODES, "&G Go to codes"),
                            MenuSeparator(),
                            MenuItem(ID_ATTRIBUTE_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_ATTRIBUTE_EMPTY_MENU:
            menu.entries = {MenuItem(ID_ATTRIBUTE_NEW, "Add..."),
                            MenuItem(ID_ATTRIBUTE_GOTO_CODES, "&G Go to codes")};
            break;
        case IDR_LV_CODE_EMPTY_MENU:
            menu.entries = {MenuItem(ID_CODE_NEW, "Add..."),
                            MenuItem(ID_CODE_GOTO_LAYERS, "(&G)Go to layers")};
            break;
        // The all-code menus jump to the code blocks, where the plain code menus jump to the
        // layers.
        case IDR_LV_ALLCODE_EMPTY_MENU:
            menu.entries = {MenuItem(ID_CODE_NEW, "Add..."),
                            MenuItem(ID_CODE_GOTO_CODEBLOCKS, "(&G) Go to code blocks")};
            break;
        case IDR_LV_CODE_MENU:
            menu.entries = {MenuItem(ID_CODE_NEW, "Add..."),
                            MenuItem(ID_CODE_INSERT, "Insert..."),
                            MenuItem(ID_CODE_DELETE, "Delete"),
                            MenuSeparator(),
                            MenuItem(ID_CODE_GOTO_LAYERS, "(&G)Go to layers"),
                            MenuItem(ID_CODE_GOTO_PROPERTIES, "(&t)Go to properties"),
                            MenuSeparator(),
                            MenuItem(ID_CODE_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_ALLCODE_MENU:
            menu.entries = {MenuItem(ID_CODE_NEW, "Add..."),
                            MenuItem(ID_CODE_INSERT, "Insert..."),
                            MenuItem(ID_CODE_DELETE, "Delete"),
                            MenuSeparator(),
                            MenuItem(ID_CODE_GOTO_CODEBLOCKS, "(&G) Go to code blocks"),
                            MenuItem(ID_CODE_GOTO_PROPERTIES, "(&t)Go to properties"),
                            MenuSeparator(),
                            MenuItem(ID_CODE_PROPERTIES, "Properties...")};
            break;
        default:
            break;
    }
    return menu;
}

// Edits the menu in place and must run once per loaded menu: a second run on the attribute menu
// with name editing off would remove "Go to codes" as its first entry. The two rules concern
// different menu ids, so at most one of them changes a given menu.
void PrepareListMenu(MenuResource& menu, bool single_codelist, bool attr_name_edit_on) {
    if (single_codelist) {
        // Add, Insert and Delete go; the jump, the separator and Properties stay, so no separator
        // ends up at the top.
        if (menu.id == IDR_LV_CODELIST_LAYER_MENU || menu.id == IDR_LV_CODELIST_MENU) {
            RemoveCommand(menu.entries, ID_CODELIST_INSERT);
            RemoveCommand(menu.entries, ID_CODELIST_DELETE);
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
        } else if (menu.id == IDR_LV_CODELIST_EMPTY_MENU) {
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
        }
    }
    // Leaves the attribute menus whole; the code list rule above has already been applied by now.
    if (attr_name_edit_on) return;
    // Of the seven entries, removing three commands leaves separator, jump, separator, Properties;
    // dropping the first then leaves three. RemoveFirst goes by position, so an entry added at the
    // front while loading would be lost in place of the separator.
    if (menu.id == IDR_LV_ATTRIBUTE_MENU) {
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_INSERT);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_DELETE);
        // The separator has moved to the top.
        RemoveFirst(menu.entries);
    } else if (menu.id == IDR_LV_ATTRIBUTE_EMPTY_MENU) {
        // This menu has no separator, so taking out Add is enough and the jump to the codes
        // remains.
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
    }
}

}  // namespace kelmo
