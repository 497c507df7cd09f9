/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, and folds, compares, trims and splits byte
 * strings. Both directions of conversion go through the one table kHigh, by ByteToUnit and
 * UnitToByte, so they stay inverse to each other. The conversions to Windows-1252 give up at the
 * first character without a byte and return no partial result. Nothing here keeps state, but Trim
 * and SplitLines return views into the caller's text, which must outlive them.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// 0x80..0x9F of Windows-1252; undefined positions keep their C1 value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F needs the table: 0x80 gives 0x20AC, while 0xE9 is its own code point.
char16_t ByteToUnit(unsigned char b) {
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
}

// The reverse of ByteToUnit. U+20AC is found at index 0 and gives 0x80. U+0081 is in the table and
// gives 0x81, but U+0080 is not and gives nullopt.
std::optional<char> UnitToByte(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u) return char(0x80 + i);
    return std::nullopt;
}

// Three bytes are enough, as ByteToUnit yields nothing above 0xFFFF. For example, 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The loop variable must be unsigned: where char is signed, a byte such as 0x80 would be
    // negative and miss the table.
    for (unsigned char b : bytes) AppendUtf8(out, ByteToUnit(b));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        char32_t u;
        size_t len;
        if (b < 0x80) {
            u = b, len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            u = b & 0x1F, len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            u = b & 0x0F, len = 3;
        } else {
            return std::nullopt;  // four-byte forms lie outside the code page anyway
        }
        // Checked before the loop below reads ahead, so a sequence cut off at the end of the text
        // is refused.
        if (i + len > s.size()) return std::nullopt;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = s[i + k];
            // A continuation byte has the form 10xxxxxx; its low six bits are appended to u.
            if ((c & 0xC0) != 0x80) return std::nullopt;
            u = (u << 6) | (c & 0x3F);
        }
        auto byte = UnitToByte(u);
        if (!byte) return std::nullopt;
        out += *byte;
        i += len;
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) out += ByteToUnit(b);
    return out;
}

std::optional<std::string> Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        // A surrogate matches neither the direct ranges nor the table, so characters outside the
        // BMP give nullopt.
        auto byte = UnitToByte(u);
        if (!byte) return std::nullopt;
        out += *byte;
    }
    return out;
}

char AsciiToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
char AsciiToLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiToUpper(c);
    return out;
}

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiToLower(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so 0xE9 sorts after 'z'. Folding to lower case also puts '_'
        // (0x5F) before the letters, which start at 0x61.
        const auto x = static_cast<unsigned char>(AsciiToLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiToLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = s.find_first_not_of(kBlank);
    // A text that is empty or all blanks has no first character to keep.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlank);
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> SplitLines(std::string_view text, LineEnds ends) {
    const bool cr_ends = Has(ends, LineEnds::Cr);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = cr_ends ? text.find_first_of("\r\n", start) : text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // With CrRunLf, "a\r\r\n" gives "a"; with CrLf alone it gives "a\r". The cut also applies
        // to a last line that ends in CR without LF.
        if (Has(ends, LineEnds::CrRunLf)) {
            while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        } else if (Has(ends, LineEnds::CrLf) && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end;
        // Steps over one line end: CR, LF or CR LF. Without LineEnds::Cr, the search stops at LF
        // or the end of the text, so only the second test can apply. An empty line still moves
        // start forward, so the loop ends.
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace platform
