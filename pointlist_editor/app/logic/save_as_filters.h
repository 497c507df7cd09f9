#pragma once
// The save-as dialog's formats: their order after "LastUsedExtension", the file kind of the
// chosen entry, and the extension that a name takes when the entry changes.
#include <string>
#include <string_view>

namespace ostrin {

// 1 for "qxf8" or a missing value, 2 for "qxf16", 3 for "txt". Any other value (a hand-edited
// file) also gives 1: the three formats are offered, QXF-8 first.
int FilterMode(std::string_view last_used_extension);
// "QXF-8 Files (*.qxf)|*.qxf|QXF-16 ...|ASCII ...||" in the mode's order.
std::string FilterText(int mode);
// The file kind of entry `index` (from 1): 2 QXF-8, 3 QXF-16, 4 ASCII; 1 for anything else.
int KindForFilter(int mode, int index);
// "qxf" for a QXF entry, else "txt".
std::string GetFilterExtension(int mode, int index);
// The name with its extension replaced by `ext` (only in the file name, not in a folder
// name), or `ext` added when the file name has none. An empty name stays empty.
std::string WithFilterExtension(std::string_view name, std::string_view ext);

}  // namespace ostrin
