#pragma once
// The dialogs and sheets the editor's commands run modally: the code-list and attribute sheets,
// the layer and code dialogs. Each answers IDOK or IDCANCEL; tests put runners of their own.
#include <functional>
#include <string>

#include "codelist_editor/app/core/object_kinds.h"

class QWidget;

namespace kelmo {

class CCLObjectManager;

struct EditorDialogs {
    using Run = std::function<int(CCLObjectManager*, QWidget* parent)>;
    Run codelist_sheet;   // CPSCodelist
    Run layer_dialog;     // CDlgLayer
    Run code_dialog;      // CDlgCode
    Run attribute_sheet;  // CPSAttribute

    // The dialog that names and edits an object of `kind`.
    const Run& For(ObjectKind kind) const {
        switch (kind) {
            case ObjectKind::kCodelist:
                return codelist_sheet;
            case ObjectKind::kLayer:
                return layer_dialog;
            case ObjectKind::kCode:
                return code_dialog;
            case ObjectKind::kAttribute:
                break;
        }
        return attribute_sheet;
    }
};

// The real dialogs and sheets.
EditorDialogs DefaultEditorDialogs();

// The delete question "Delete %1 %2?" (the kind's name, the object's) with OK and Cancel,
// inside the launcher's "Active" bracket; the answer.
int DeleteQuestion(unsigned kind_id, const std::string& name);

}  // namespace kelmo
