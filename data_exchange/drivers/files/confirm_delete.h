#pragma once
// The deletion question of the drive views and the card drivers, and the conversion of an
// instrument tree path to its path on the card.
#include <cstdint>
#include <string>

namespace travan {

// "COM1: KRV1000\Memory card\JOBS\A.QXF" becomes "A:\JOBS\A.QXF" ("Internal Memory" gives
// "C:\"). False for a path outside a port's card or memory; a path of another port component
// keeps only what follows the port label.
bool TreePathToCardPath(std::string& path);

// Asks whether `path` (a whole card, the internal memory, a folder when `item_data` has the
// folder bit, else a file) is to be deleted; true on Yes. With `tree_path` an instrument tree
// path is named by its card path.
bool ConfirmDelete(const std::string& path, uint32_t item_data, bool tree_path);

}  // namespace travan
