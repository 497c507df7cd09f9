/*
 * Builds the tree view's context menus as nested entry lists and takes out what may not be
 * offered. ContextMenuFor turns an item type into a menu id, LoadTreeMenu builds that menu, and
 * PrepareContextMenu and RemoveAttributeNameEntries then edit it in place. Both rules choose their
 * removals by menu.id, so the id must stay the one that was loaded. Every load builds a new list,
 * so removals do not carry over to the next menu.
 */
#include "codelist_editor/app/core/tree_menus.h"

#include <cstddef>

#include "codelist_editor/app/core/kelmo_ids.h"

namespace kelmo {
namespace {

// The caption is fixed, so every sub-menu built here shows the same text whatever it holds.
MenuEntry Sub(std::vector<MenuEntry> entries) {
    return MenuEntry{platform::ui::kPopup, "(&N)New file", std::move(entries)};
}

// An entry of the pop-up or of a sub-menu in it, and the entry just before it.
bool RemoveWithPrevious(std::vector<MenuEntry>& entries, int id) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) {
            // "Previous" means within the same list: at index 3 entries 2 and 3 go, while at index
            // 0 the entry goes alone, even if its sub-menu has a sibling before it.
            const size_t first = i > 0 ? i - 1 : i;
            entries.erase(entries.begin() + long(first), entries.begin() + long(i) + 1);
            return true;
        }
        if (IsSubMenu(entries[i]) && RemoveWithPrevious(entries[i].entries, id)) return true;
    }
    return false;
}

// Visits an entry before its children, so a sub-menu's commands come out where the sub-menu
// stands. Separators and pop-ups carry marker ids instead of commands and are left out.
void Collect(const std::vector<MenuEntry>& entries, std::vector<unsigned>& out) {
    for (const MenuEntry& e : entries) {
        if (!IsSeparator(e) && !IsSubMenu(e)) out.push_back(unsigned(e.id));
        Collect(e.entries, out);
    }
}

}  // namespace

MenuResource LoadTreeMenu(int menu_id) {
    // The id is stored before the switch, so an unknown id gives an empty menu that still carries
    // it.
    MenuResource menu{menu_id, {}};
    switch (menu_id) {
        case IDR_ATTRIBUTE_MENU:
            menu.entries = {MenuItem(ID_ATTRIBUTE_NEW, "Add..."),
                            MenuItem(ID_ATTRIBUTE_INSERT, "Insert..."),
                            MenuItem(ID_ATTRIBUTE_DELETE, "Delete"), MenuSeparator(),
                            MenuItem(ID_ATTRIBUTE_PROPERTIES, "Properties...")};
            break;
        case IDR_LAYER_MENU:
            menu.entries = {
                Sub({MenuItem(ID_LAYER_NEW, "New layer..."), MenuItem(ID_CODE_NEW, "New Code...")}),
                MenuItem(ID_LAYER_INSERT, "Insert..."), MenuItem(ID_LAYER_DELETE, "Delete"),
                MenuSeparator(), MenuItem(ID_LAYER_PROPERTIES, "Properties...")};
            break;
        case IDR_CODE_MENU:
            menu.entries = {Sub({MenuItem(ID_CODE_NEW, "New Code..."),
                                 MenuItem(ID_ATTRIBUTE_NEW, "New Property...")}),
                            MenuItem(ID_CODE_INSERT, "Insert..."),
                            MenuItem(ID_CODE_DELETE, "Delete"), MenuSeparator(),
                            MenuItem(ID_CODE_PROPERTIES, "Properties...")};
            break;
        case IDR_CODELIST_LAYER_MENU:
        case IDR_CODELIST_MENU: {
            // The two code-list menus differ only in this second entry of the sub-menu.
            const MenuEntry second = menu_id == IDR_CODELIST_LAYER_MENU
                                         ? MenuItem(ID_LAYER_NEW, "New layer...")
                                         : MenuItem(ID_CODE_NEW, "New Code...");
            menu.entries = {Sub({MenuItem(ID_CODELIST_NEW, "&New code\xE2\x80\xA6"), second}),
                            MenuItem(ID_CODELIST_INSERT, "Insert..."),
                            MenuItem(ID_CODELIST_DELETE, "Delete"), MenuSeparator(),
                            MenuItem(ID_CODELIST_PROPERTIES, "Properties...")};
            break;
        }
        case IDR_EMPTY_LAYER_MENU:
            menu.entries = {MenuItem(ID_CODELIST_NEW, "Add..."),
                            MenuItem(ID_SHOW_LAYERS, "Show layers")};
            break;
        case IDR_EMPTY_MENU:
            menu.entries = {MenuItem(ID_CODELIST_NEW, "Add...")};
            break;
        default:
            break;
    }
    return menu;
}

bool RemoveCommand(std::vector<MenuEntry>& entries, int id) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id) {
            // The function must return after the erase, which shifts the later entries and
            // invalidates iterators to them; a second entry with the same id would stay.
            entries.erase(entries.begin() + long(i));
            return true;
        }
        // A sub-menu is searched where it stands, before its later siblings, and is kept even when
        // its last entry goes.
        if (IsSubMenu(entries[i]) && RemoveCommand(entries[i].entries, id)) return true;
    }
    return false;
}

bool RemoveFirst(std::vector<MenuEntry>& entries) {
    if (entries.empty()) return false;
    entries.erase(entries.begin());
    return true;
}

void PrepareContextMenu(MenuResource& menu, bool single_codelist) {
    if (!single_codelist) return;
    switch (menu.id) {
        case IDR_ATTRIBUTE_MENU:
        case IDR_LAYER_MENU:
        case IDR_CODE_MENU:
            // Leaving here also skips the RemoveWithPrevious call after the switch.
            return;
        case IDR_EMPTY_LAYER_MENU:
        case IDR_EMPTY_MENU:
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
            break;
        // Takes the two code-list menus. An unknown id lands here too, but its list is empty and
        // the removals find nothing.
        default:
            RemoveCommand(menu.entries, ID_CODELIST_INSERT);
            RemoveCommand(menu.entries, ID_CODELIST_DELETE);
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
            break;
    }
    RemoveWithPrevious(menu.entries, ID_ENTRY_41038);
}

// To be called once per loaded menu: on the attribute menu a second call would find the three
// commands gone and RemoveFirst would then take Properties.
void RemoveAttributeNameEntries(MenuResource& menu) {
    if (menu.id == IDR_ATTRIBUTE_MENU) {
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_INSERT);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_DELETE);
        // The separator has moved to the top.
        RemoveFirst(menu.entries);
    } else if (menu.id == IDR_CODE_MENU) {
        // This command sits in the code menu's sub-menu with no separator beside it, so nothing
        // else has to go.
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
    }
}

int ContextMenuFor(int item_type, bool layer_mode, bool template_layer_on) {
    switch (item_type) {
        case kItemNone:
            return template_layer_on ? IDR_EMPTY_LAYER_MENU : IDR_EMPTY_MENU;
        case kItemLayerAttribute:
        case kItemAttribute:
            return IDR_ATTRIBUTE_MENU;
        case kItemCodelist:
            return layer_mode ? IDR_CODELIST_LAYER_MENU : IDR_CODELIST_MENU;
        case kItemLayer:
            return IDR_LAYER_MENU;
        case kItemLayerCode:
        case kItemCode:
            return IDR_CODE_MENU;
        default:
            // LoadTreeMenu has no case for 0 and answers it with an empty menu.
            return 0;
    }
}

std::vector<unsigned> MenuCommands(const MenuResource& menu) {
    std::vector<unsigned> out;
    Collect(menu.entries, out);
    return out;
}

}  // namespace kelmo
