#pragma once
// How the output preview's text falls into printed pages: a text line longer than a printed
// line goes on over the next ones, and every printed line counts toward the page's 50, so no
// line is lost and any page can be printed on its own.
#include <string>
#include <vector>

namespace rosmet_preview {

// The printed lines of `text` (UTF-16, lines ended by line feeds; a last line without one
// counts), each at most `per_line` characters (at least 1).
std::vector<std::u16string> PrintedLines(const std::u16string& text, size_t per_line);

// The number of pages of `lines` printed lines, `per_page` to a page; 0 for none.
size_t PageCount(size_t lines, size_t per_page);

}  // namespace rosmet_preview
