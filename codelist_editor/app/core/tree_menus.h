#pragma once
// The tree view's context menus as data: each resource's entries, and the rules that take
// entries out before a menu is shown. The window side turns the result into a pop-up menu.
#include <string>
#include <vector>

#include "codelist_editor/app/core/kelmo_ids.h"

namespace kelmo {

struct MenuEntry {
    unsigned id = 0;  // 0: a separator, or the title of a sub-menu
    std::string text;
    std::vector<MenuEntry> sub;  // the entries of a sub-menu

    bool IsSeparator() const { return id == 0 && text.empty(); }
    bool IsSubMenu() const { return id == 0 && !text.empty(); }
};

struct MenuResource {
    int id = 0;
    std::vector<MenuEntry> entries;
};

// One of the menus 150, 154, 158, 179, 187, 193, 210; any other id gives an empty menu.
MenuResource LoadTreeMenu(int menu_id);

// Removes the first entry with the command `id`, at any depth. True when one went.
bool RemoveCommand(std::vector<MenuEntry>& entries, unsigned id);

// The removal rules, written once for any menu that offers RemoveCommand(id) (at any depth),
// RemoveFirst() (the first entry of the pop-up) and RemoveWithPrevious(id) (an entry of the
// pop-up and the one before it): the data below and the pop-up menu the tree shows.

// The single-code-list rule, applied only when the flag is set.
template <class Menu>
void PrepareContextMenuOf(Menu& menu, int menu_id, bool single_codelist);
// An item's menu when the template does not let attribute names be edited.
template <class Menu>
void RemoveAttributeNameEntriesOf(Menu& menu, int menu_id);

void PrepareContextMenu(MenuResource& menu, bool single_codelist);
void RemoveAttributeNameEntries(MenuResource& menu);

// The menu for an item type (-1: the empty area), by layer mode and template.
int ContextMenuFor(int item_type, bool layer_mode, bool template_layer_on);

// The commands of a menu in order, at any depth (tests and checks).
std::vector<unsigned> MenuCommands(const MenuResource& menu);

template <class Menu>
void PrepareContextMenuOf(Menu& menu, int menu_id, bool single_codelist) {
    if (!single_codelist) return;
    switch (menu_id) {
        case IDR_ATTRIBUTE_MENU:
        case IDR_LAYER_MENU:
        case IDR_CODE_MENU:
            return;
        case IDR_EMPTY_LAYER_MENU:
        case IDR_EMPTY_MENU:
            menu.RemoveCommand(ID_CODELIST_NEW);
            break;
        default:
            menu.RemoveCommand(ID_CODELIST_INSERT);
            menu.RemoveCommand(ID_CODELIST_DELETE);
            menu.RemoveCommand(ID_CODELIST_NEW);
            break;
    }
    menu.RemoveWithPrevious(ID_ENTRY_41038);
}

template <class Menu>
void RemoveAttributeNameEntriesOf(Menu& menu, int menu_id) {
    if (menu_id == IDR_ATTRIBUTE_MENU) {
        menu.RemoveCommand(ID_ATTRIBUTE_NEW);
        menu.RemoveCommand(ID_ATTRIBUTE_INSERT);
        menu.RemoveCommand(ID_ATTRIBUTE_DELETE);
        menu.RemoveFirst();
    } else if (menu_id == IDR_CODE_MENU) {
        menu.RemoveCommand(ID_ATTRIBUTE_NEW);
    }
}

}  // namespace kelmo
