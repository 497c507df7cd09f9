/*
 * Shows the lines of the archive list as nodes of a tree. OnAddItems takes the shown lines from
 * the first report view, and a node's item data leads back to its line, so menus, property views
 * and deletions are handed on to the list.
 */
#include "project_db/views/archive_tree.h"

#include <QCursor>

#include "outside/class_extensions/report_view.h"
#include "platform/ui/qt_text.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/tree_lines.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CFileArchiveTree, &RuntimeClass_CTreeViewEx);

// Column 3 comes before column 2 here, and -1 ends the array.
const int CFileArchiveTree::kArchiveColumns[] = {0, 1, 3, 2, -1};

void CFileArchiveTree::OnInitialUpdate() {
    EnableHeader(true, platform::ui::FromUtf8(LoadString(IDS_CONTENTS, "Contents")));
    CTreeViewEx::OnInitialUpdate();
    InitTree(ArchiveTreeMenu());
    AllowEdit(false);
    ShowSelectionAlways(true);
}

void CFileArchiveTree::OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned&,
                                  int& unavailable, HTREEITEM) {
    unavailable = 0;
    if (level != 1) return;
    CReportView* list = ReportView(0);
    if (!list) return;
    items = ShownLines(*list);
}

// Overridden empty, so the base's handling of a double click does not run.
void CFileArchiveTree::OnItemLButtonDblClk(HTREEITEM) {}

void CFileArchiveTree::OnItemRButtonClk(HTREEITEM node) {
    CTreeViewEx::OnItemRButtonClk(node);
    const QPoint pos = QCursor::pos();
    if (OpenLineMenu(GetItemData(node), pos)) return;
    // Without a line menu, the list opens its own for line -1, which greys Modify and Properties.
    if (CReportView* list = ReportView(0)) list->ActivateContextMenu(0, -1, pos, 0);
}

void CFileArchiveTree::OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) {
    CTreeViewEx::OnItemSelected(old_node, new_node);
    const _ITEMDATA* data = GetItemData(new_node);
    CReportView* list =
        data && data->pReportViewItem ? data->pReportViewItem->GetReportView() : ReportView(0);
    if (!list) return;
    if (data && data->pReportViewItem && data->nKind == kDynamic)
        list->CreatePropertyView(list->LineOfItem(data->pReportViewItem), kArchiveColumns);
    else
        list->ReleasePropertyView();
}

bool CFileArchiveTree::OnItemDelete(HTREEITEM node) {
    DeleteLineOfNode(GetItemData(node));
    // A line's Delete removes its node itself; the answer here is false whatever became of the
    // line.
    return false;
}
