/*
 * Turns a class value into a new list view, so that the main view can work with the base class
 * alone.
 */
#include "codelist_editor/app/views/list_views.h"

#include "codelist_editor/app/views/attribute_view.h"
#include "codelist_editor/app/views/code_views.h"
#include "codelist_editor/app/views/codelist_view.h"
#include "codelist_editor/app/views/layer_view.h"

namespace kelmo {

// Without a parent the new view belongs to the caller until it is placed in a widget.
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
    // Reached only by a value outside the enum.
    return nullptr;
}

}  // namespace kelmo
