#pragma once
// The lines of a text file of points, as the import wizard shows them and the template reader
// reads them, so that both count and cut the same lines: a line ends at CR or at LF (the pairs
// CR LF and LF CR are one line end each), what ends the file after its last visible character
// (bytes 0 to 32) is no line, and an empty line is one blank.
#include <cstring>
#include <optional>
#include <string_view>

namespace ostrin {

// The bytes without their trailing bytes of value 0 to 32.
inline std::string_view WithoutTrailingBlanks(std::string_view bytes) {
    size_t n = bytes.size();
    while (n > 0 && static_cast<unsigned char>(bytes[n - 1]) <= 32) --n;
    return bytes.substr(0, n);
}

// Calls `f(line)` for every line of `bytes`, in order, until it returns false.
template <class F>
void ForEachTextLine(std::string_view bytes, F&& f) {
    static constexpr std::string_view kBlank = " ";
    bytes = WithoutTrailingBlanks(bytes);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const char* lf = p;  // the next LF at or after p (end when none); found once per LF
    auto find = [end](const char* from, const char* to, char c) {
        const void* hit = from < to ? std::memchr(from, c, size_t(to - from)) : nullptr;
        return hit ? static_cast<const char*>(hit) : (c == '\n' ? end : to);
    };
    if (p < end) lf = find(p, end, '\n');
    while (p < end) {
        if (lf < p) lf = find(p, end, '\n');
        const char* e = find(p, lf, '\r');
        const std::string_view line(p, size_t(e - p));
        if (e == end) {
            f(line);
            return;
        }
        const char* next = e + 1;
        if (next < end && (*next == '\r' || *next == '\n') && *next != *e) ++next;
        if (!f(line.empty() ? kBlank : line)) return;
        p = next;
    }
}

// What a template reads of a line with key words: the rest after their first occurrence;
// nullopt when the line lacks them. With no key words, the whole line.
inline std::optional<std::string_view> AfterKeyWords(std::string_view line,
                                                     std::string_view key_words) {
    if (key_words.empty()) return line;
    const size_t at = line.find(key_words);
    if (at == std::string_view::npos) return std::nullopt;
    return line.substr(at + key_words.size());
}

// The number of lines `ForEachTextLine` gives.
inline int CountTextLines(std::string_view bytes) {
    long long n = 0;
    ForEachTextLine(bytes, [&](std::string_view) {
        ++n;
        return true;
    });
    return n > 0x7fffffff ? 0x7fffffff : int(n);
}

}  // namespace ostrin
