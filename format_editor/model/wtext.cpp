/*
 * Converts between the program's UTF-16 text and ASCII or UTF-8 bytes, reads numbers from the head
 * of a text and splits text into lines. The encoding conversions report no errors: Narrow writes
 * '?' for what it cannot hold, and FromUtf8 writes U+FFFD. Number parsing first reduces the text
 * to its ASCII head and leaves the rest to the platform's parsers.
 */
#include "format_editor/model/wtext.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/c_locale.h"

namespace rosmet {

WString W(std::string_view ascii) {
    WString out;
    out.reserve(ascii.size());
    // The unsigned type keeps bytes from 128 up from being sign-extended to 0xFFxx. Each byte
    // becomes one unit, so UTF-8 has to go through FromUtf8 instead.
    for (unsigned char c : ascii) out.push_back(static_cast<char16_t>(c));
    return out;
}

// Works unit by unit, so a character stored as a surrogate pair becomes two question marks.
std::string Narrow(WStringView text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

std::string ToUtf8(WStringView text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of i skips the second half. A surrogate without its partner does not
            // get here and is written as three bytes below.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

WString FromUtf8(std::string_view s) {
    WString out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The default for a byte that starts no sequence, or whose sequence runs past the end: one
        // U+FFFD, then one byte onward, so the loop always advances. A text ending in E4 B8 gives
        // two of them.
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else if ((c >> 3) == 30 && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                 (s[i + 3] & 0x3F);
            n = 4;
        }
        if (cp >= 0x10000) {
            // The reverse of the join in ToUtf8: 0x1F600 less 0x10000 is 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

WString ToW(long long value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminator, so the length comes from its end pointer. The longest 64-bit
    // value takes 20 characters, well inside the buffer.
    return W(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

namespace {

// The ASCII head of a text, where a number can stand; stops at the first other character.
std::string AsciiHead(WStringView text, size_t limit) {
    std::string ascii;
    ascii.reserve(text.size() < limit ? text.size() : limit);
    for (char16_t c : text) {
        // A zero unit ends the head as well, so an embedded terminator hides what follows it.
        if (c == 0 || c >= 128) break;
        ascii.push_back(static_cast<char>(c));
    }
    return ascii;
}

}  // namespace

double LeadingDouble(WStringView text, size_t* used) {
    return platform::LeadingDouble(AsciiHead(text, 400), used);
}

long LeadingLong(WStringView text) {
    const long long v = platform::LeadingInt(AsciiHead(text, 64));
    // Clamped to 32 bits whatever the size of long: 3000000000 becomes 2147483647.
    return static_cast<long>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// "a\r\nb\n" gives "a" and "b", and one more empty line with keep_last_empty. Empty text gives no
// line, or a single empty one with the flag.
std::vector<WString> SplitLines(WStringView text, bool keep_last_empty) {
    std::vector<WString> lines;
    size_t start = 0;
    while (true) {
        size_t lf = text.find(u'\n', start);
        if (lf == WStringView::npos) {
            // The rest after the last LF is taken as it is, so a CR at its end stays.
            if (start < text.size() || keep_last_empty) lines.emplace_back(text.substr(start));
            break;
        }
        size_t end = lf;
        // One CR at most is dropped, and the test against start keeps an empty line from reaching
        // back into the line before.
        if (end > start && text[end - 1] == u'\r') --end;
        lines.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

}  // namespace rosmet
