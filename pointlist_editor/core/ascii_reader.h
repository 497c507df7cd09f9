#pragma once
// Reads a delimited text file of points through a user ASCII template.
#include <string>
#include <string_view>

#include "pointlist_editor/core/text_lines.h"

namespace ostrin {

class CDataManager;
struct UserAsciiFile;

// 1 after reading (also when nothing or only incomplete rows were read); 0 when the wizard was
// not finished or the file cannot be opened.
bool ReadTemplateAsciiFile(const std::string& path, CDataManager& dm);

// The rows of `bytes` through `tpl` appended to the row table; sets the data unit. Lines are
// those of text_lines.h. With key words, only the lines holding them count, each from the
// text after them on; the start line and the end lines to ignore count those lines. A
// fixed-width template cuts each line at its columns' positions; a delimited one takes a run
// of separators as one, or, when it keeps empty fields, ends a field at each separator (an
// empty field then has no value). With `dropped`, rows without complete coordinates are left
// out and counted there; without it they are kept.
void ParseTemplateLines(CDataManager& dm, std::string_view bytes, const UserAsciiFile& tpl,
                        size_t* dropped = nullptr);

}  // namespace ostrin
