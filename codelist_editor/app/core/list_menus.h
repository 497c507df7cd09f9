#pragma once
// The list views' context menus as data, and the rules that take entries out before a menu is
// shown (single-code-list mode, attribute names that may not be edited).
#include "codelist_editor/app/core/tree_menus.h"

namespace kelmo {

// One of the list views' menus; any other id gives an empty menu.
MenuResource LoadListMenu(int menu_id);

void PrepareListMenu(MenuResource& menu, bool single_codelist, bool attr_name_edit_on);

}  // namespace kelmo
