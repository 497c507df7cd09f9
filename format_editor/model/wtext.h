#pragma once
// The model holds its text as UTF-16 (std::u16string). These small helpers build such text from
// ASCII literals and numbers without going through the process locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rosmet {

using WString = std::u16string;
using WStringView = std::u16string_view;

// ASCII (7-bit) text to UTF-16.
WString W(std::string_view ascii);
// UTF-16 to ASCII; characters above 127 become '?'. Only for numbers and diagnostics.
std::string Narrow(WStringView text);
// UTF-16 to UTF-8 and back, for the message sink and tests.
std::string ToUtf8(WStringView text);
WString FromUtf8(std::string_view utf8);

// Decimal text of a number, no padding.
WString ToW(long long value);

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
inline bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The leading floating value of a text as the C runtime reads it (leading white space skipped,
// the longest numeric prefix); `used` gets the number of characters taken, 0 when none.
double LeadingDouble(WStringView text, size_t* used = nullptr);
// The leading integer (optional sign, decimal digits) as wcstol reads it, 0 when none.
long LeadingLong(WStringView text);

// Lines of a text file: split at LF, a CR right before the LF removed. `keep_last_empty` keeps
// the empty piece after a final LF (a stream read at the very end still delivers it).
std::vector<WString> SplitLines(WStringView text, bool keep_last_empty);

}  // namespace rosmet
