#pragma once
// Names in the drive tree: the order of the tree (ASCII letters without regard to case, so
// "Y" comes before "z"), joining PC paths from item names, and the label of a PC name.
#include <QString>
#include <string>
#include <string_view>

namespace travan::tree {

// <0, 0, >0. Names equal but for case are ordered by their bytes, so the order is total.
int CompareNames(std::string_view a, std::string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// `folder` + '/' + `name`, without a second '/' after a folder ending in one ("/").
std::string JoinPcPath(std::string_view folder, std::string_view name);
// The label of a PC name (UTF-8 bytes as the file system holds them): invalid sequences and
// control characters show as U+FFFD, so a name can be seen; it never comes back from the label.
QString PcNameLabel(std::string_view bytes);

}  // namespace travan::tree
