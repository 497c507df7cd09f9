#pragma once
// The columns of the import wizard's preview, without a window: each column's width in
// characters and in pixels ((characters + 1) x character width, one blank drawn after its
// characters), the boundary edits made with the mouse and their log, and the drawn form of a
// row. Pixel positions count from the start of the row, the horizontal scroll included.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pointlist_editor/core/template_store.h"

namespace ostrin {

class ListWizardColumns {
public:
    // No column is wider than this many characters (a line of a text file of points is far
    // shorter; pixel widths stay within an int).
    static constexpr int kMaxWidth = 1 << 20;

    explicit ListWizardColumns(int char_width = 8) { SetCharWidth(char_width); }

    int CharWidth() const { return char_width_; }
    // Widths added from now on use this character width (at least 1 pixel).
    void SetCharWidth(int pixels) { char_width_ = pixels > 0 ? pixels : 1; }

    int Count() const { return int(widths_.size()); }
    int Width(int i) const { return widths_[size_t(i)]; }
    int PixelWidth(int i) const { return pixels_[size_t(i)]; }
    const std::vector<int>& Widths() const { return widths_; }
    int Start(int i) const;  // first character of column i
    int End(int i) const { return Start(i) + Width(i); }
    int PixelStart(int i) const;
    int TotalChars() const { return Count() ? End(Count() - 1) : 0; }
    int TotalPixels() const {
        return Count() ? PixelStart(Count() - 1) + PixelWidth(Count() - 1) : 0;
    }

    // No columns; the log stays.
    void Reset();
    // Splits the column that reaches position p; past the last column a new one ends at p.
    void AddBoundary(int p);
    // Removes the boundary at the end of the (first) column that ends at p; false for none.
    bool MergeAtBoundary(int p);
    // A column of `width` characters after the last one.
    void AppendColumn(int width) { Insert(Count(), width); }
    // Removes column n and gives its width to the column after it, when there is one.
    bool MergeColumn(int n);
    // A first column of `digits` characters before the others, for the row numbers.
    void AddRowNumbers(int digits);

    // The character position under x: the column under it, the position and whether that is
    // the start or the end of the column.
    struct Hit {
        int column = -1;
        int position = 0;
        bool on_boundary = false;
    };
    Hit PositionAt(int x) const;
    // The first column whose right edge is at or beyond x; -1 beyond the last.
    int ColumnFromPoint(int x) const;

    // Boundary edits with the mouse; true when the columns changed (the log then has one more
    // entry: the index of the new left part, or -1 - n for the boundary removed after n).
    bool Click(int x);
    bool DoubleClick(int x);
    bool DividerDoubleClick(int n);
    enum class Drag { kNothing, kMerged, kUndone, kMoved };
    // The end of a drag of the divider after column n to the pixel width w.
    Drag DividerDragEnd(int n, int w);

    const std::vector<int>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

    // The drawn form of a row text: a blank after each column's characters, then the rest.
    std::string FormatFixedRow(std::string_view text) const;
    // The row text of a delimited line: its fields padded to the columns' widths, then what
    // is left of the line.
    std::string FormatDelimitedRow(std::string_view line, std::string_view delimiters,
                                   bool merge_runs) const;

private:
    void Insert(int at, int width);
    void SetWidth(int i, int width);

    int char_width_ = 8;
    std::vector<int> widths_;
    std::vector<int> pixels_;
    std::vector<int> log_;
};

// The delimiter characters as a lookup table.
struct DelimiterSet {
    explicit DelimiterSet(std::string_view delimiters) {
        for (unsigned char c : delimiters) table[c] = true;
    }
    bool operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
    bool table[256] = {};
};

// Calls f(field) for each field of `line`: a field ends at a delimiter, with `merge_runs` the
// delimiters that follow it directly are passed over too; a line that begins with a delimiter
// has an empty first field, and a delimiter at the end opens no field.
template <class F>
void ForEachDelimitedField(std::string_view line, const DelimiterSet& is_delimiter, bool merge_runs,
                           F&& f) {
    size_t p = 0;
    while (p < line.size()) {
        size_t e = p;
        while (e < line.size() && !is_delimiter(line[e])) ++e;
        f(line.substr(p, e - p));
        if (e == line.size()) return;
        p = e + 1;
        if (merge_runs)
            while (p < line.size() && is_delimiter(line[p])) ++p;
    }
}

// The widths of the delimited preview's columns: field i's greatest length over all lines, for
// at most as many fields as a template can have columns (the rest of a line follows them).
class DelimitedWidths {
public:
    DelimitedWidths(std::string_view delimiters, bool merge_runs)
        : is_delimiter_(delimiters), merge_(merge_runs) {}
    void Add(std::string_view line);
    const std::vector<int>& Widths() const { return widths_; }

private:
    DelimiterSet is_delimiter_;
    bool merge_;
    std::vector<int> widths_;
};

// Replays a boundary log on the template's columns, oldest entry first: n >= 0 inserts an
// unassigned column at n, n < 0 removes the column at -n - 1. Entries outside the columns are
// passed over.
void ReplayBoundaryLog(const std::vector<int>& log,
                       std::vector<UserAsciiFile::ColumnData>& columns);

}  // namespace ostrin
