/*
 * Works out, without touching a widget, what a character does to a cell's text and how clipboard
 * text maps to cells. An editing step takes a text with its selection and returns a new one;
 * selEnd is the caret's side, and a refused character returns the state unchanged. StartState
 * gives the opening state, InPlaceEditChar applies each character, and PrecisionNumericEndText
 * prints a precision cell's final number.
 */
#include "outside/grid/in_place_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace grid {
namespace {

constexpr unsigned char kBackspace = 8;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool StartsWithZero(const std::string& t) {
    return t.rfind("0", 0) == 0 || t.rfind("-0", 0) == 0;
}

// Replaces the selection by `ch`, or removes it (or the character before the caret) for
// Backspace.
InPlaceState Insert(InPlaceState s, unsigned char ch) {
    // The ends may come in either order or lie past the text, so they are sorted and clamped: '9'
    // over 3..1 in "1234" gives "194" with the caret at 2.
    int a = std::clamp(std::min(s.selStart, s.selEnd), 0, int(s.text.size()));
    int b = std::clamp(std::max(s.selStart, s.selEnd), 0, int(s.text.size()));
    if (ch == kBackspace) {
        if (a == b && a > 0) --a;
        s.text.erase(size_t(a), size_t(b - a));
        s.selStart = s.selEnd = a;
        return s;
    }
    s.text.replace(size_t(a), size_t(b - a), 1, char(ch));
    s.selStart = s.selEnd = a + 1;
    return s;
}

// Removes the character before the selection end and moves the selection one place left.
void TakeBack(InPlaceState& s) {
    const int e = s.selEnd;
    if (e <= 0 || e > int(s.text.size())) return;
    s.text.erase(size_t(e - 1), 1);
    s.selEnd = e - 1;
    s.selStart = std::clamp(s.selStart - 1, 0, s.selEnd);
}

}  // namespace

InPlaceState InPlaceEditChar(const InPlaceState& state, unsigned char ch,
                             const InPlaceRules& rules) {
    if (ch > 128 && !rules.extendedChars) return state;
    if (rules.numeric && rules.precision >= 0 && ch != kBackspace)
        return PrecisionNumericChar(state, ch, rules.precision);
    InPlaceState s = state;
    const bool numeric = IsNumericEntry(rules);
    if (numeric && ch != kBackspace) {
        const size_t point = s.text.find('.');
        if (IsDigit(ch)) {
            if (point != std::string::npos) {
                // With fixed decimals, a digit after the point overwrites the one before the
                // caret: at 3 in "0.00", '5' gives "0.50". Directly after the point it is refused.
                // Before the point a leading zero gives way: '7' at 1 in "0.00" gives "7.00".
                const int E = s.selEnd;
                const int P = int(point);
                if (E > P + 1) {
                    if (rules.decimals > 0) TakeBack(s);  // the digit takes the next one's place
                } else if (E == P + 1) {
                    if (rules.decimals > 0) return state;
                } else if (StartsWithZero(s.text)) {
                    TakeBack(s);
                }
            }
        } else if (ch == '-') {
            if (!rules.allowSign) return state;
            const size_t minus = s.text.find('-');
            if (minus != std::string::npos)
                s.text.erase(minus, 1);
            else
                s.text.insert(0, 1, '-');
            s.selStart = s.selEnd = int(s.text.size());
            return s;
        } else if (ch == '.') {
            if (rules.valueType != 1 || point != std::string::npos) return state;
        } else {
            return state;
        }
    }
    // A selection typed over goes first, so replacing it never counts against the limit.
    const int selected = std::abs(s.selEnd - s.selStart);
    // TakeBack has already made room, so overwriting a decimal in a full cell passes. A refusal
    // returns the state passed in, which also undoes that step.
    if (ch != kBackspace && rules.maxLength >= 0 &&
        int(s.text.size()) - selected >= rules.maxLength)
        return state;
    s = Insert(s, ch);
    if (rules.numeric && rules.decimals > 0) {
        const size_t point = s.text.find('.');
        if (point != std::string::npos) {
            const int E = s.selEnd;
            const int P = int(point);
            // The caret steps past the next decimal so that the next digit overwrites it: with 2
            // decimals it goes from 3 to 4 in "0.50", and '7' then gives "0.57". At the last
            // decimal it stays.
            if (E > P + 1 && E - P < rules.decimals + 1) {
                s.selStart = std::min(s.selStart + 1, int(s.text.size()));
                s.selEnd = std::min(s.selEnd + 1, int(s.text.size()));
            }
        }
    }
    return s;
}

InPlaceState PrecisionNumericChar(const InPlaceState& state, unsigned char ch, int precision) {
    InPlaceState s = state;
    const size_t point = s.text.find('.');
    if (ch == '-') {
        const size_t minus = s.text.find('-');
        if (minus == std::string::npos)
            s.text.insert(0, 1, '-');
        else
            s.text.erase(minus, 1);
        s.selStart = s.selEnd = int(s.text.size());
        return s;
    }
    if (ch == '.') {
        if (point != std::string::npos) return state;
    } else if (IsDigit(ch)) {
        // Without a point, the length plus one stands in for its place: at 8 characters P is 9 and
        // another digit goes in; at 9 it is 10 and the digit is refused. A minus sign counts too.
        const int P = point == std::string::npos ? int(s.text.size()) + 1 : int(point);
        if (P > 9 && std::min(s.selStart, s.selEnd) < P) return state;
    } else {
        return state;
    }
    // Decimals are inserted here, not overwritten, and more than `precision` of them can be typed;
    // PrecisionNumericEndText rounds them.
    s = Insert(s, ch);
    const size_t now = s.text.find('.');
    if (now != std::string::npos) {
        const int E = s.selEnd;
        const int P = int(now);
        if (E > P + 1 && E - P < precision + 1) {
            s.selStart = std::min(s.selStart + 1, int(s.text.size()));
            s.selEnd = std::min(s.selEnd + 1, int(s.text.size()));
        }
    }
    return s;
}

// Reads the longest number at the start and ignores what follows, whatever the locale: "  +1.5abc"
// gives 1.5 and `used` 6. Without digits both are 0.
double ReadDecimalNumber(std::string_view text, size_t* used) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) {
        if (used) *used = 0;
        return 0;
    }
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            end = j;
        }
    }
    // from_chars takes no '+' and no lone point before digits; both are written out here.
    std::string number(text.substr(start, end - start));
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars reports both extremes with the same error and leaves value alone, so the
    // exponent's sign tells them apart: "1e-999" gives 0, "-1e999" gives minus HUGE_VAL.
    if (r.ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        // Too large: as strtod, the largest magnitude; too small: 0.
        const size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
        if (negative) value = -value;
    }
    if (used) *used = end;
    return value;
}

std::string PrecisionNumericEndText(std::string_view text, int precision) {
    // A cleared cell stays empty instead of becoming 0, but a lone "-" turns into "0.00" at
    // precision 2.
    if (text.empty()) return {};
    const double value = ReadDecimalNumber(text);
    // Large enough for the largest double: 309 digits before the point, plus sign, point and 20
    // decimals.
    char buf[400];
    const int p = std::clamp(precision, 0, 20);
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, p);
    if (r.ec != std::errc()) return std::string(text);
    return std::string(buf, size_t(r.ptr - buf));
}

// A line end closing the text adds no further row, while an empty line gives a row with one empty
// cell. Empty text gives no rows.
std::vector<std::vector<std::string>> ParseClipboardBlock(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const bool last = end == std::string_view::npos;
        std::string_view line = text.substr(pos, last ? std::string_view::npos : end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string> cells;
        size_t c = 0;
        while (true) {
            const size_t tab = line.find('\t', c);
            cells.emplace_back(line.substr(c, tab == std::string_view::npos ? line.npos : tab - c));
            if (tab == std::string_view::npos) break;
            c = tab + 1;
        }
        rows.push_back(std::move(cells));
        // Here `end` is npos, and end + 1 would wrap to 0 and start over.
        if (last) break;
        pos = end + 1;
    }
    return rows;
}

// The last row gets its CR LF too. ParseClipboardBlock reads the same rows back if each has a cell
// and none holds a tab or line feed.
std::string FormatClipboardBlock(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c) out += '\t';
            out += row[c];
        }
        out += "\r\n";
    }
    return out;
}

InPlaceState StartState(const std::string& cellText, EditStart start, const InPlaceRules& rules) {
    InPlaceState s{cellText, 0, 0};
    switch (start) {
        case EditStart::MouseClick:
            // A click puts the caret at the end of a filled cell. An empty numeric cell with 2
            // decimals gets "0.00", selected from the old length 0 to 4, so the first digit
            // replaces it all.
            if (rules.decimals > 0 && s.text.empty() && rules.numeric)
                s.text = "0." + std::string(size_t(rules.decimals), '0');
            s.selStart = int(cellText.size());
            s.selEnd = int(s.text.size());
            break;
        case EditStart::Return:
        case EditStart::Backspace:
            s.selStart = s.selEnd = int(s.text.size());
            break;
        case EditStart::Navigation:
        case EditStart::Character:
            s.selStart = 0;
            s.selEnd = int(s.text.size());
            break;
    }
    return s;
}

}  // namespace grid
