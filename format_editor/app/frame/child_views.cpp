#include "format_editor/app/frame/child_views.h"

#include <vector>

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/app/rosmet_doc.h"
#include "format_editor/views/dlg_variable_insert.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_pre.h"
#include "format_editor/views/view_tree.h"

namespace rosmet_frames {
namespace {

// A document shown in several frames has a tree (with its own editor) in each.
std::vector<CROSMETViewTree*> Trees(CROSMETDoc* document) {
    std::vector<CROSMETViewTree*> trees;
    for (platform::ui::View* view : document->GetViews())
        if (auto* tree = dynamic_cast<CROSMETViewTree*>(view)) trees.push_back(tree);
    return trees;
}

// The tree that checks before a save: the active frame's when it shows this document, so the
// failing slot is selected where the user looks; else the first.
CROSMETViewTree* CheckingTree(CROSMETDoc* document) {
    platform::ui::DocTemplate* doc_template = document->GetDocTemplate();
    platform::ui::MdiFrame* main = doc_template ? doc_template->GetMainFrame() : nullptr;
    auto* active = main ? dynamic_cast<CChildFrame*>(main->MDIGetActive()) : nullptr;
    if (active && active->GetActiveDocument() == document)
        if (auto* tree = dynamic_cast<CROSMETViewTree*>(active->TreeView())) return tree;
    return dynamic_cast<CROSMETViewTree*>(document->GetTreeView());
}

}  // namespace

QWidget* CreateTreeView(CChildFrame* frame, CROSMETDoc* document, QWidget* parent) {
    auto* tree = new CROSMETViewTree(document, &document->Core(), parent);
    tree->SetChildFrame(frame);
    document->SetSoftwareCheck([document] {
        CROSMETViewTree* t = CheckingTree(document);
        return !t || t->CheckSoftwareAssignment();
    });
    // Every frame's editor may hold an edit of its own.
    document->SetStoreEdit([document] {
        for (CROSMETViewTree* t : Trees(document)) t->StoreEditedString();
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

bool StoreEditOf(QWidget* tree_view) {
    auto* tree = dynamic_cast<CROSMETViewTree*>(tree_view);
    return !tree || tree->StoreEditedString();
}

}  // namespace rosmet_frames
