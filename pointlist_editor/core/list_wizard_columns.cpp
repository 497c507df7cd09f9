/*
 * Keeps the preview's columns as two parallel lists, widths in characters and in pixels, and edits
 * both together so that an index means the same column in each. The mouse methods turn a pixel
 * into a character position with PositionAt, split or join columns there and log the edit.
 * ReplayBoundaryLog then applies the log to the template's columns. For delimited lines,
 * DelimitedWidths measures the fields, FormatDelimitedRow pads them to the column widths, and
 * FormatFixedRow puts the blanks between columns.
 */
#include "pointlist_editor/core/list_wizard_columns.h"

#include <algorithm>
#include <cstddef>

namespace ostrin {

int ListWizardColumns::Start(int i) const {
    int s = 0;
    for (int k = 0; k < i; ++k) s += widths_[size_t(k)];
    return s;
}

// Adds the stored pixel widths instead of scaling Start(i): columns added under another character
// width keep their own.
int ListWizardColumns::PixelStart(int i) const {
    int s = 0;
    for (int k = 0; k < i; ++k) s += pixels_[size_t(k)];
    return s;
}

void ListWizardColumns::Reset() {
    widths_.clear();
    pixels_.clear();
}

void ListWizardColumns::Insert(int at, int width) {
    width = std::clamp(width, 0, kMaxWidth);
    widths_.insert(widths_.begin() + at, width);
    pixels_.insert(pixels_.begin() + at, (width + 1) * char_width_);
}

void ListWizardColumns::SetWidth(int i, int width) {
    width = std::clamp(width, 0, kMaxWidth);
    widths_[size_t(i)] = width;
    pixels_[size_t(i)] = (width + 1) * char_width_;
}

// Finds the first column that ends at or beyond p and inserts the left part before it; the old
// column keeps the rest. With {10, 5}, p = 4 gives {4, 6, 5}. A p equal to an existing end leaves
// a column of width 0, which is why Click refuses boundaries.
void ListWizardColumns::AddBoundary(int p) {
    int i = 0, start = 0;
    while (i < Count() && start + Width(i) < p) start += Width(i++);
    const int width = std::max(p - start, 0);
    Insert(i, width);
    if (i + 1 < Count()) SetWidth(i + 1, std::max(Width(i + 1) - width, 0));
}

bool ListWizardColumns::MergeColumn(int n) {
    if (n < 0 || n >= Count()) return false;
    const int width = Width(n);
    widths_.erase(widths_.begin() + n);
    pixels_.erase(pixels_.begin() + n);
    // The following column has moved to index n by now: {4, 6, 5} with n = 0 becomes {10, 5}.
    // Without a following column the row just gets shorter.
    if (n < Count()) SetWidth(n, Width(n) + width);
    return true;
}

bool ListWizardColumns::MergeAtBoundary(int p) {
    for (int i = 0, end = 0; i < Count(); ++i) {
        end += Width(i);
        if (end == p) return MergeColumn(i);
    }
    return false;
}

// Widening the first column before the split keeps its own width intact: {10, 5} with 3 digits
// goes through {13, 5} to {3, 10, 5}.
void ListWizardColumns::AddRowNumbers(int digits) {
    if (Count() > 0) SetWidth(0, Width(0) + digits);
    AddBoundary(digits);
}

ListWizardColumns::Hit ListWizardColumns::PositionAt(int x) const {
    Hit hit;
    if (Count() == 0) return hit;
    // With character width 8 and widths {4, 6}, the pixel widths are 40 and 56; x = 60 gives at =
    // 56, which is 16 pixels into column 1, so 2 cells and position 6.
    const int at = std::max(x - char_width_ / 2, 0);
    int i = 0, px = 0, start = 0;
    while (i + 1 < Count() && px + PixelWidth(i) <= at) {
        px += PixelWidth(i);
        start += Width(i++);
    }
    const int inside = at - px;
    int cells = inside / char_width_;
    if ((inside % char_width_) * 2 > char_width_) ++cells;
    hit.column = i;
    // The blank drawn after the characters has no position of its own, so a point on it counts as
    // the column's end.
    hit.position = start + std::min(cells, Width(i));
    hit.on_boundary = hit.position == start || hit.position == start + Width(i);
    return hit;
}

int ListWizardColumns::ColumnFromPoint(int x) const {
    for (int i = 0, right = 0; i < Count(); ++i) {
        right += PixelWidth(i);
        if (right >= x) return i;
    }
    return -1;
}

bool ListWizardColumns::Click(int x) {
    if (x >= TotalPixels()) return false;
    const Hit hit = PositionAt(x);
    if (hit.column < 0 || hit.on_boundary) return false;
    AddBoundary(hit.position);
    // The position lies strictly inside this column, so AddBoundary split this very one and its
    // left part now has the same index.
    log_.push_back(hit.column);
    return true;
}

bool ListWizardColumns::DoubleClick(int x) {
    if (x >= TotalPixels()) return false;
    const Hit hit = PositionAt(x);
    if (hit.column < 0 || !hit.on_boundary) return false;
    // The two ends of the row separate no columns.
    if (hit.position == 0 || hit.position == TotalChars()) return false;
    for (int i = 0, end = 0; i < Count(); ++i) {
        end += Width(i);
        if (end != hit.position) continue;
        MergeColumn(i);
        log_.push_back(-1 - i);  // column i took the one after it: it is under the point now
        return true;
    }
    return false;
}

bool ListWizardColumns::DividerDoubleClick(int n) {
    if (!MergeColumn(n)) return false;
    log_.push_back(-1 - n);
    return true;
}

ListWizardColumns::Drag ListWizardColumns::DividerDragEnd(int n, int w) {
    if (n < 0 || n >= Count() || w == PixelWidth(n)) return Drag::kNothing;
    const bool last = n == Count() - 1;
    if (w == 0 && !last) {
        DividerDoubleClick(n);
        return Drag::kMerged;
    }
    if (last || w <= char_width_ || w >= PixelWidth(n) + PixelWidth(n + 1) - char_width_)
        return Drag::kUndone;
    // Widening takes off the trailing blank, which SetWidth adds again: for widths {4, 6} at 8
    // pixels, w = 64 becomes 56, so 7 characters and 64 pixels; the neighbour gets 3 characters
    // and 32 pixels.
    if (w > PixelWidth(n)) w -= char_width_;
    const int old_width = Width(n) + Width(n + 1);
    const int old_pixels = PixelWidth(n) + PixelWidth(n + 1);
    SetWidth(n, w / char_width_);
    // The neighbour takes what is left, so both totals stay. A move is not logged, as the number
    // of columns is unchanged.
    widths_[size_t(n + 1)] = old_width - Width(n);
    pixels_[size_t(n + 1)] = old_pixels - PixelWidth(n);
    return Drag::kMoved;
}

// Widths {2, 3} turn "abcdefg" into "ab cde fg"; a text that ends early is not padded.
std::string ListWizardColumns::FormatFixedRow(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + widths_.size());
    size_t at = 0;
    for (int w : widths_) {
        if (at >= text.size()) return out;
        const std::string_view part = text.substr(at, size_t(w));
        out += part;
        at += part.size();
        if (part.size() < size_t(w)) return out;
        out += ' ';
    }
    if (at < text.size()) out += text.substr(at);
    return out;
}

std::string ListWizardColumns::FormatDelimitedRow(std::string_view line,
                                                  std::string_view delimiters,
                                                  bool merge_runs) const {
    std::string out;
    size_t field = 0;
    bool rest = false;
    ForEachDelimitedField(line, DelimiterSet(delimiters), merge_runs, [&](std::string_view f) {
        // The walk over the fields cannot be stopped from here, so later fields are turned away;
        // the rest already holds them.
        if (rest) return;
        if (field == widths_.size()) {
            // Text beyond the columns follows as it stands.
            out += line.substr(size_t(f.data() - line.data()));
            rest = true;
            return;
        }
        out += f;
        const size_t w = size_t(widths_[field++]);
        if (f.size() < w) out.append(w - f.size(), ' ');
    });
    if (!rest)
        for (; field < widths_.size(); ++field) out.append(size_t(widths_[field]), ' ');
    return out;
}

// The list grows to the largest field count met: "1;22" and then "333;4;5" give {3, 2, 1}.
void DelimitedWidths::Add(std::string_view line) {
    size_t field = 0;
    ForEachDelimitedField(line, is_delimiter_, merge_, [&](std::string_view f) {
        if (field >= size_t(UserAsciiFile::kMaxColumns)) return;
        if (field == widths_.size()) widths_.push_back(0);
        widths_[field] =
            std::max(widths_[field], int(std::min<size_t>(f.size(), ListWizardColumns::kMaxWidth)));
        ++field;
    });
}

// Order matters, since each index refers to the columns as the earlier entries left them. The log
// {1, -1} on {X, Y} first inserts between them, then removes X.
void ReplayBoundaryLog(const std::vector<int>& log,
                       std::vector<UserAsciiFile::ColumnData>& columns) {
    for (const int entry : log) {
        if (entry >= 0) {
            if (size_t(entry) <= columns.size())
                columns.insert(columns.begin() + entry, UserAsciiFile::ColumnData{});
        } else {
            const size_t at = size_t(-(entry + 1));
            if (at < columns.size()) columns.erase(columns.begin() + std::ptrdiff_t(at));
        }
    }
}

}  // namespace ostrin
