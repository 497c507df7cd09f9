#pragma once
// The menu templates of the project database views.
#include "outside/class_extensions/menu_table.h"

namespace merrow_views {

// Menu 130: the project tree.
const MenuTable& ProjectTreeMenu();
// Menu 131: one pop-up per project list column, each with "Header" and "Column".
const MenuTable& ProjectListMenu();
// Menu 132: the file-archive tree.
const MenuTable& ArchiveTreeMenu();
// Menu 133: one pop-up per file-archive list column, each with "Header" and "Column".
const MenuTable& ArchiveListMenu();
// Menu 134: the tree of projects and coordinate sets.
const MenuTable& ProjectCoordSetTreeMenu();

}  // namespace merrow_views
