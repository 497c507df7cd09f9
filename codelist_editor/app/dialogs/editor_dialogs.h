#pragma once
// The dialogs and sheets the editor's commands run modally: the code-list and attribute sheets,
// the layer and code dialogs. Each answers IDOK or IDCANCEL; tests put runners of their own.
#include <functional>

class QWidget;

namespace kelmo {

class CCLObjectManager;

struct EditorDialogs {
    using Run = std::function<int(CCLObjectManager*, QWidget* parent)>;
    Run codelist_sheet;   // CPSCodelist
    Run layer_dialog;     // CDlgLayer
    Run code_dialog;      // CDlgCode
    Run attribute_sheet;  // CPSAttribute
};

// The real dialogs and sheets.
EditorDialogs DefaultEditorDialogs();

}  // namespace kelmo
