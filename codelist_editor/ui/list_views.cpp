/*
 * Maps each view class of the main view's table to a new widget of the matching type.
 */
#include "codelist_editor/ui/list_views.h"

#include "codelist_editor/ui/attribute_view.h"
#include "codelist_editor/ui/code_views.h"
#include "codelist_editor/ui/codelist_view.h"
#include "codelist_editor/ui/layer_view.h"

namespace kelmo {

// With a parent, Qt deletes the view along with it; with a null parent the caller owns it.
CKELMOFormView* CreateListView(CKELMOFormView::Class kind, QWidget* parent) {
    switch (kind) {
        case CKELMOFormView::kCodelistView:
            return new CKELMOCodelistView(parent);
        case CKELMOFormView::kLayerView:
            return new CKELMOLayerView(parent);
        case CKELMOFormView::kCodeView:
            return new CKELMOCodeView(parent);
        case CKELMOFormView::kAllCodeView:
            return new CKELMOAllCodeView(parent);
        case CKELMOFormView::kAttributeView:
            return new CKELMOAttributeView(parent);
    }
    // Reached only by a value outside the five enumerators, so such a caller gets null.
    return nullptr;
}

}  // namespace kelmo
