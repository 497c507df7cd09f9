#pragma once
// The dialogs and sheets the tree's commands run: the code-list and attribute sheets, the
// layer and code dialogs.
#include "codelist_editor/ui/tree_view.h"

namespace kelmo {

TreeDialogs EditorDialogs();

}  // namespace kelmo
