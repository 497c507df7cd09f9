/*
 * Edits and joins text on top of std::string and tolerates indexes out of range. Prepend and
 * Insert change the string itself but return a copy, so a call chained after them acts on that
 * copy; RemoveAt and Trim return the string itself.
 */
#include "upload/engine/readers/string_ex.h"

#include <algorithm>
#include <cctype>

namespace ulmar {

CStringEx CStringEx::Prepend(long number) {
    insert(0, std::to_string(number));
    return *this;
}

CStringEx CStringEx::Insert(int index, std::string_view text) {
    // A negative index means the front and one past the end appends: Insert(9, "x") on "abc" gives
    // "abcx".
    const size_t at = index < 0 ? 0 : std::min(size(), static_cast<size_t>(index));
    insert(at, text);
    return *this;
}

CStringEx& CStringEx::RemoveAt(int index, int count) {
    if (index < 0 || count <= 0 || static_cast<size_t>(index) >= size()) return *this;
    erase(static_cast<size_t>(index), static_cast<size_t>(count));
    shrink_to_fit();
    return *this;
}

CStringEx& CStringEx::Trim() {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(begin(), end(), blank);
    const auto last = std::find_if_not(rbegin(), rend(), blank).base();
    // In blank text `first` stops at the end and `last` at the beginning, so the comparison avoids
    // an inverted range.
    std::string::operator=(first < last ? std::string(first, last) : std::string());
    return *this;
}

CStringEx operator+(const CStringEx& left, const CStringEx& right) {
    CStringEx out(left);
    out += right;
    return out;
}
CStringEx operator+(const std::string& left, const CStringEx& right) {
    CStringEx out(left);
    out += right;
    return out;
}
// Without this overload a temporary on the left would be ambiguous between the library's operator+
// and the one above.
CStringEx operator+(std::string&& left, const CStringEx& right) {
    CStringEx out(left);
    out += right;
    return out;
}
CStringEx operator+(const char* left, const CStringEx& right) {
    CStringEx out(left);
    out += right;
    return out;
}
bool operator==(const CStringEx& a, const CStringEx& b) {
    // The casts select std::string's comparison; without them this operator would call itself.
    return static_cast<const std::string&>(a) == static_cast<const std::string&>(b);
}

}  // namespace ulmar
