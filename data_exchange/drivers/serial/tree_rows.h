#pragma once
// The children of a tree item as a listing gives them, merged into the item in place: existing
// children take the rows' texts and data, missing ones are added at the end, surplus ones go.
// A refresh so keeps the items, and with them the tree's expansion and selection.
#include <cstdint>
#include <string>
#include <vector>

#include "data_exchange/drivers/driver_host.h"

namespace travan {

struct TreeRow {
    std::string text;
    uint32_t data = 0;
    int image = 5;
    // Merged into the row's item the same way; an item without them loses its children.
    std::vector<TreeRow> children;
};

void MergeTreeRows(DriverTree& tree, TreeItem parent, const std::vector<TreeRow>& rows);

// The child of `parent` that `remembered` names, made (at the end, without image) when there
// is none yet.
TreeItem GroupItem(DriverTree& tree, TreeItem parent, TreeItem& remembered, const std::string& text,
                   uint32_t data);

}  // namespace travan
