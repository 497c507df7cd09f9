#include "format_editor/model/wtext.h"

#include <charconv>
#include <string>

#include "platform/c_locale.h"

namespace rosmet {

WString W(std::string_view ascii) {
    WString out;
    out.reserve(ascii.size());
    for (unsigned char c : ascii) out.push_back(static_cast<char16_t>(c));
    return out;
}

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
    return W(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

double LeadingDouble(WStringView text, size_t* used) {
    // Only ASCII can be part of a number; stop at the first other character.
    std::string ascii;
    ascii.reserve(text.size() < 400 ? text.size() : 400);
    for (char16_t c : text) {
        if (c == 0 || c >= 128) break;
        ascii.push_back(static_cast<char>(c));
    }
    size_t n = 0;
    double v = platform::CStrToD(ascii.c_str(), &n);
    if (used) *used = n;
    return n ? v : 0.0;
}

long LeadingLong(WStringView text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) neg = text[i++] == u'-';
    long long v = 0;
    bool any = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        any = true;
        if (v < 0x7FFFFFFFLL + 1) v = v * 10 + (text[i] - u'0');
    }
    if (!any) return 0;
    if (neg) v = -v;
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL) v = -0x80000000LL;
    return static_cast<long>(v);
}

std::vector<WString> SplitLines(WStringView text, bool keep_last_empty) {
    std::vector<WString> lines;
    size_t start = 0;
    while (true) {
        size_t lf = text.find(u'\n', start);
        if (lf == WStringView::npos) {
            if (start < text.size() || keep_last_empty) lines.emplace_back(text.substr(start));
            break;
        }
        size_t end = lf;
        if (end > start && text[end - 1] == u'\r') --end;
        lines.emplace_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

}  // namespace rosmet
