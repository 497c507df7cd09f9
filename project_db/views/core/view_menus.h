#pragma once
// The menu templates of the project database views.
#include "outside/class_extensions/menu_table.h"

namespace merrow_views {

// Menu 130: the project tree.
const MenuTable& ProjectTreeMenu();
// Menu 131: one pop-up per project list column, each with "Header" and "Column".
const MenuTable& ProjectListMenu();

}  // namespace merrow_views
