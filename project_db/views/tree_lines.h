#pragma once
// What the trees beside a list do with the line a node stands for: open its context menu in
// the list, or take it out of the list (the node goes when the list draws the tree again); and
// the lines a tree shows of a list.
#include <QPoint>
#include <vector>

#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/tree_view_ex.h"

namespace merrow_views {

// The list of the line `data` stands for, or null.
inline CReportView* ListOfLine(const CTreeViewEx::_ITEMDATA* data) {
    return data && data->pReportViewItem ? data->pReportViewItem->GetReportView() : nullptr;
}

// Opens the line's menu at `pos`; false when the node stands for no line of a list.
inline bool OpenLineMenu(const CTreeViewEx::_ITEMDATA* data, QPoint pos) {
    CReportView* list = ListOfLine(data);
    if (!list) return false;
    list->ActivateContextMenu(0, list->LineOfItem(data->pReportViewItem), pos, 0);
    return true;
}

inline void DeleteLineOfNode(const CTreeViewEx::_ITEMDATA* data) {
    if (CReportView* list = ListOfLine(data))
        list->DeleteLine(list->LineOfItem(data->pReportViewItem));
}

// The lines as the list shows them: in its order, without the lines it took out.
inline std::vector<CReportViewItem*> ShownLines(const CReportView& list) {
    std::vector<CReportViewItem*> lines;
    for (int line = 0; line < list.GetItemCount(); ++line) lines.push_back(list.ItemAtLine(line));
    return lines;
}

}  // namespace merrow_views
