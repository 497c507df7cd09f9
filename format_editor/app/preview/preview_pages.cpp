/*
 * Splits the preview's text into printed lines and counts the pages they fill, without needing a
 * printer or widget.
 */
#include "format_editor/app/preview/preview_pages.h"

#include <algorithm>

namespace rosmet_preview {

std::vector<std::u16string> PrintedLines(const std::u16string& text, size_t per_line) {
    per_line = std::max<size_t>(per_line, 1);
    std::vector<std::u16string> printed;
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find(u'\n', start);
        const size_t end = feed == std::u16string::npos ? text.size() : feed;
        // An empty text line is one empty printed line.
        size_t at = start;
        // With per_line 2, 5 characters give pieces of 2, 2 and 1, and 4 give 2 and 2 without an
        // empty rest.
        do {
            const size_t n = std::min(per_line, end - at);
            printed.push_back(text.substr(at, n));
            at += n;
        } while (at < end);
        start = end + 1;
    }
    return printed;
}

size_t PageCount(size_t lines, size_t per_page) {
    if (lines == 0 || per_page == 0) return 0;
    // 50 lines fill one page of 50 and 51 take two; lines is at least 1 here, so the subtraction
    // cannot wrap.
    return (lines - 1) / per_page + 1;
}

}  // namespace rosmet_preview
