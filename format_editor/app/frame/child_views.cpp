#include "format_editor/app/frame/child_views.h"

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"

namespace rosmet_frames {
namespace {

// The document's first tree (a document shown in several frames has one per frame).
CROSMETViewTree* FirstTree(CROSMETDoc* document) {
    return dynamic_cast<CROSMETViewTree*>(document->GetTreeView());
}

}  // namespace

QWidget* CreateTreeView(CChildFrame* frame, CROSMETDoc* document, QWidget* parent) {
    auto* tree = new CROSMETViewTree(document, &document->Core(), parent);
    tree->SetChildFrame(frame);
    document->SetSoftwareCheck([document] {
        CROSMETViewTree* t = FirstTree(document);
        return !t || t->CheckSoftwareAssignment();
    });
    document->SetStoreEdit([document] {
        if (CROSMETViewTree* t = FirstTree(document)) t->StoreEditedString();
    });
    return tree;
}

QWidget* CreateEditView(CROSMETDoc* document, QWidget* parent) {
    return new CROSMETViewEdit(document, &document->Core(), parent);
}

QWidget* CreatePreView(CROSMETDoc* document, QWidget* parent) {
    return new CROSMETViewPre(document, parent);
}

QWidget* VariableInsertWindowOf(QWidget* tree_view) {
    auto* tree = dynamic_cast<CROSMETViewTree*>(tree_view);
    return tree ? tree->GetVariableInsertDialog() : nullptr;
}

}  // namespace rosmet_frames
