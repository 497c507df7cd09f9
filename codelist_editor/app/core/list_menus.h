#pragma once
// The list views' context menus as data, and the rules that take entries out before a menu is
// shown (single-code-list mode, attribute names that may not be edited).
#include "codelist_editor/app/core/tree_menus.h"

namespace kelmo {

// One of the list views' menus; any other id gives an empty menu.
MenuResource LoadListMenu(int menu_id);

// The rules, for any menu that offers RemoveCommand(id) and RemoveFirst().
template <class Menu>
void PrepareListMenuOf(Menu& menu, int menu_id, bool single_codelist, bool attr_name_edit_on) {
    if (single_codelist) {
        if (menu_id == IDR_LV_CODELIST_LAYER_MENU || menu_id == IDR_LV_CODELIST_MENU) {
            menu.RemoveCommand(ID_CODELIST_INSERT);
            menu.RemoveCommand(ID_CODELIST_DELETE);
            menu.RemoveCommand(ID_CODELIST_NEW);
        } else if (menu_id == IDR_LV_CODELIST_EMPTY_MENU) {
            menu.RemoveCommand(ID_CODELIST_NEW);
        }
    }
    if (attr_name_edit_on) return;
    if (menu_id == IDR_LV_ATTRIBUTE_MENU) {
        menu.RemoveCommand(ID_ATTRIBUTE_NEW);
        menu.RemoveCommand(ID_ATTRIBUTE_INSERT);
        menu.RemoveCommand(ID_ATTRIBUTE_DELETE);
        // The separator has moved to the top.
        menu.RemoveFirst();
    } else if (menu_id == IDR_LV_ATTRIBUTE_EMPTY_MENU) {
        menu.RemoveCommand(ID_ATTRIBUTE_NEW);
    }
}

void PrepareListMenu(MenuResource& menu, bool single_codelist, bool attr_name_edit_on);

}  // namespace kelmo
