/*
 * Shows the same tree and lists in two rows and checks each new choice in one row against the
 * other. OnSelectionChange first stores the node for its row, then refuses it or lets it through,
 * and for an accepted change DisableEqualTreeViewItem puts the stop image on the matching record
 * in the opposite tree. The stored nodes and marks are plain pointers into trees that can change,
 * so they go through Alive before they are used. Records are matched by text, because each row has
 * items of its own.
 */
#include "project_db/views/coord_set_selection.h"

#include "outside/class_extensions/report_view.h"
#include "outside/database_tasks/database_task.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_coord_set_tree.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;
using _ITEMDATA = CTreeViewEx::_ITEMDATA;

SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetSelectionView, &RuntimeClass_CExplorerView);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetSelectionChildFrame, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetSelectionDoc, nullptr);

namespace {

// The first child of `parent` (the top nodes when it is null) whose text is `text`.
HTREEITEM ChildWithText(CTreeViewEx* tree, HTREEITEM parent, const QString& text) {
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        HTREEITEM child = parent ? parent->child(i) : tree->topLevelItem(i);
        // The comparison is exact and case-sensitive; among siblings with equal text the first one
        // wins.
        if (child->text(0) == text) return child;
    }
    return nullptr;
}

}  // namespace

CProjectCoordSetSelectionView::CProjectCoordSetSelectionView() {
    RegisterUavClient(&RuntimeClass_CProjectCoordSetSelectionView);
}

bool CProjectCoordSetSelectionView::Create(QWidget* parent) {
    const CRuntimeClass* sets = IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetView");
    std::vector<const CRuntimeClass*> classes;
    // The classes are listed row by row and their number must equal columns times rows: 3 x 2 = 6
    // with the coordinate-set list, 2 x 2 = 4 without it.
    for (int row = 0; row < 2; ++row) {
        classes.push_back(&RuntimeClass_CProjectCoordSetTree);
        classes.push_back(&RuntimeClass_CProjectView);
        if (sets) classes.push_back(sets);
    }
    Panes(sets ? 3 : 2, 2, classes);
    return CExplorerView::Create(parent);
}

void CProjectCoordSetSelectionView::OnInitialUpdate() {
    CExplorerView::OnInitialUpdate();
    if (platform::ui::Document* document = GetDocument())
        document->SetTitle(LoadString(IDS_COORD_SET_MANAGEMENT, "Project / CoordSet Managment"));
    for (int row = 0; row < 2; ++row)
        for (int view = 0; view < 2; ++view)
            if (auto* list = dynamic_cast<CReportView*>(GetRightView(view, row)))
                list->LineSelection(false);
}

CTreeViewEx* CProjectCoordSetSelectionView::TreeOf(int row) const {
    return dynamic_cast<CTreeViewEx*>(GetLeftPane(row));
}

// Asks the tree whether it still holds the pointer before anyone reads through it; a null tree or
// node gives null without asking.
HTREEITEM CProjectCoordSetSelectionView::Alive(CTreeViewEx* tree, HTREEITEM node) {
    return tree && node && tree->IsNode(node) ? node : nullptr;
}

void CProjectCoordSetSelectionView::CurrentUpperSelection(CTreeViewEx* tree, HTREEITEM node) {
    upper_tree_ = tree;
    upper_ = node;
}

void CProjectCoordSetSelectionView::CurrentLowerSelection(CTreeViewEx* tree, HTREEITEM node) {
    lower_tree_ = tree;
    lower_ = node;
}

int CProjectCoordSetSelectionView::OnSelectionChange(int row, HTREEITEM old_node,
                                                     HTREEITEM new_node) {
    CTreeViewEx* tree = TreeOf(row);
    if (!tree) return 0;
    // Fetched before DisableEqualTreeViewItem, which uses this image for the mark in the other
    // tree.
    stop_image_ = tree->StopClosedFolderIcon();
    tree->ShowSelectionAlways(true);
    if (row == 0)
        CurrentUpperSelection(tree, new_node);
    else
        CurrentLowerSelection(tree, new_node);
    // The node stays the row's choice even when it is refused.
    if (!properties_allowed_ && IsPropertyItem(tree, new_node)) return 1;
    // The validity test must come first, since IsCurrentSelectionEqual answers true for an invalid
    // pair. Without it, choosing a record while the other row is still empty would be refused.
    if (!equal_allowed_ && IsCurrentSelectionValid() && IsCurrentSelectionEqual()) return 1;
    if (!equal_allowed_ && old_node) DisableEqualTreeViewItem(row, new_node);
    if (new_node && !new_node->parent())
        if (auto* list = dynamic_cast<CListViewEx*>(GetRightView(0, row)))
            list->LineSelection(false);
    return 0;
}

// A property node carries the same pReportViewItem as the record above it, and that shared pointer
// is the whole test. A top node has no parent and so does not count.
bool CProjectCoordSetSelectionView::IsPropertyItem(CTreeViewEx* tree, HTREEITEM node) {
    if (!tree || !node || !node->parent()) return false;
    const _ITEMDATA* data = tree->GetItemData(node);
    const _ITEMDATA* parent = tree->GetItemData(node->parent());
    return data && parent && data->pReportViewItem == parent->pReportViewItem;
}

// Valid means that both rows have a live node, in two different trees, and that both nodes stand
// for a line of a list. A category without a line makes the pair invalid.
bool CProjectCoordSetSelectionView::IsCurrentSelectionValid() {
    if (!upper_tree_ || !lower_tree_ || upper_tree_ == lower_tree_) return false;
    HTREEITEM upper = Alive(upper_tree_, upper_);
    HTREEITEM lower = Alive(lower_tree_, lower_);
    if (!upper || !lower) return false;
    return upper_tree_->GetItemData(upper)->pReportViewItem &&
           lower_tree_->GetItemData(lower)->pReportViewItem;
}

bool CProjectCoordSetSelectionView::IsCurrentSelectionEqual() {
    if (!IsCurrentSelectionValid()) return true;
    const _ITEMDATA* upper = upper_tree_->GetItemData(upper_);
    const _ITEMDATA* lower = lower_tree_->GetItemData(lower_);
    const std::string upper_text = upper->pReportViewItem->GetText(0);
    const std::string lower_text = lower->pReportViewItem->GetText(0);
    const auto* upper_view = dynamic_cast<CObject*>(upper->pView);
    const auto* lower_view = dynamic_cast<CObject*>(lower->pView);
    // Text alone is not enough: a project and a coordinate set both called "A" have equal text but
    // views of different classes, so they may be chosen together. A view that is not a CObject
    // makes the pair unequal.
    const bool same_class =
        upper_view && lower_view && upper_view->GetRuntimeClass() == lower_view->GetRuntimeClass();
    return upper_text == lower_text && same_class;
}

void CProjectCoordSetSelectionView::DisableEqualTreeViewItem(int row, HTREEITEM node) {
    CTreeViewEx* tree = TreeOf(row);
    CTreeViewEx* other = TreeOf(row == 0 ? 1 : 0);
    if (!tree || !other || !node) return;
    // A reference to the mark of the opposite row: a choice in row 0 moves the mark in the lower
    // tree.
    HTREEITEM& marked = row == 0 ? lower_marked_ : upper_marked_;
    marked = Alive(other, marked);
    if (!node->parent()) {
        if (marked) other->SetItemImage(marked, -1);
        marked = nullptr;
        other->viewport()->update();
        return;
    }
    // A property stands for its record, so choosing one marks the record in the other tree. The
    // search then goes by category text and record text: "A" under "B" here looks for "B" among
    // the top nodes there, then "A" below it.
    HTREEITEM record = IsPropertyItem(tree, node) ? node->parent() : node;
    if (!record->parent()) return;
    HTREEITEM category = ChildWithText(other, nullptr, record->parent()->text(0));
    if (!category) return;
    HTREEITEM found = ChildWithText(other, category, record->text(0));
    if (!found) return;
    other->SetItemImage(found, stop_image_);
    // The old mark is cleared unless it is the node just marked; without that test, choosing the
    // same record again would wipe the image set one line above.
    if (marked && marked != found) other->SetItemImage(marked, -1);
    marked = found;
    other->viewport()->update();
}

CProjectCoordSetSelectionChildFrame::CProjectCoordSetSelectionChildFrame()
    : platform::ui::MdiChildFrame(nullptr) {}
