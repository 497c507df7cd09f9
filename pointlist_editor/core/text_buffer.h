#pragma once
// The text of a large file being built: in huge pages like the row table, so that writing a
// million lines is not dominated by page faults. Appends like std::string.
#include <string_view>
#include <vector>

#include "pointlist_editor/core/spread_columns.h"

namespace ostrin {

class TextBuffer {
public:
    void reserve(size_t n) { bytes_.reserve(n); }
    TextBuffer& operator+=(char c) {
        bytes_.push_back(c);
        return *this;
    }
    TextBuffer& operator+=(std::string_view s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    void append(size_t n, char c) { bytes_.insert(bytes_.end(), n, c); }
    void append(std::string_view s) { *this += s; }
    void append(const char* first, const char* last) { bytes_.insert(bytes_.end(), first, last); }
    std::string_view view() const { return {bytes_.data(), bytes_.size()}; }

private:
    std::vector<char, RowAllocator<char>> bytes_;
};

}  // namespace ostrin
