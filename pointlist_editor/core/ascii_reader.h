#pragma once
// Reads a delimited text file of points through a user ASCII template.
#include <string>
#include <string_view>

namespace ostrin {

class CDataManager;
struct UserAsciiFile;

// 1 after reading (also when nothing or only incomplete rows were read); 0 when the wizard was
// not finished or the file cannot be opened.
bool ReadTemplateAsciiFile(const std::string& path, CDataManager& dm);

// The rows of `bytes` through `tpl` appended to the row table; sets the data unit. Lines end
// at LF; one CR before it is not part of the last field. With `dropped`, rows without
// complete coordinates are left out and counted there; without it they are kept.
void ParseTemplateLines(CDataManager& dm, std::string_view bytes, const UserAsciiFile& tpl,
                        size_t* dropped = nullptr);

// Lines as the reader counts them: every LF ends one, and text after the last LF is one more.
int CountTextLines(std::string_view bytes);

}  // namespace ostrin
