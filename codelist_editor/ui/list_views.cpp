#include "codelist_editor/ui/list_views.h"

namespace kelmo {
namespace {

const char* ClassName(CKELMOFormView::Class kind) {
    switch (kind) {
        case CKELMOFormView::kCodelistView:
            return "CKELMOCodelistView";
        case CKELMOFormView::kLayerView:
            return "CKELMOLayerView";
        case CKELMOFormView::kCodeView:
            return "CKELMOCodeView";
        case CKELMOFormView::kAllCodeView:
            return "CKELMOAllCodeView";
        case CKELMOFormView::kAttributeView:
            return "CKELMOAttributeView";
    }
    return "CKELMOFormView";
}

}  // namespace

CKELMOFormView::CKELMOFormView(Class kind, QWidget* parent) : QWidget(parent), class_(kind) {
    setObjectName(ClassName(kind));
    setAutoFillBackground(true);
}

CKELMOFormView* CreateListView(CKELMOFormView::Class kind, QWidget* parent) {
    return new CKELMOFormView(kind, parent);
}

}  // namespace kelmo
