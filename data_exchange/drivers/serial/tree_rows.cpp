/*
 * Matches rows to existing children by position, not by text, and hands out group items that the
 * caller remembers between calls.
 */
#include "data_exchange/drivers/serial/tree_rows.h"

namespace travan {

void MergeTreeRows(DriverTree& tree, TreeItem parent, const std::vector<TreeRow>& rows) {
    TreeItem child = tree.FirstChild(parent);
    for (const TreeRow& row : rows) {
        if (child) {
            // Children A, B, C with rows X, Y: A and B become X and Y, C is deleted below.
            tree.SetItemText(child, row.text);
            tree.SetItemData(child, row.data);
        } else {
            child = tree.InsertItem(parent, row.text, row.image, row.data);
        }
        if (!row.children.empty()) {
            MergeTreeRows(tree, child, row.children);
        } else if (tree.FirstChild(child)) {
            tree.Expand(child, false);
            while (TreeItem gone = tree.FirstChild(child)) tree.DeleteItem(gone);
        }
        child = tree.NextSibling(child);
    }
    while (child) {
        // Fetched before the deletion, which ends the use of child.
        TreeItem next = tree.NextSibling(child);
        tree.DeleteItem(child);
        child = next;
    }
}

TreeItem GroupItem(DriverTree& tree, TreeItem parent, TreeItem& remembered, const std::string& text,
                   uint32_t data) {
    // An item already remembered keeps its text and data; the caller must reset the handle if the
    // item is deleted.
    if (!remembered) remembered = tree.InsertItem(parent, text, -1, data);
    return remembered;
}

}  // namespace travan
