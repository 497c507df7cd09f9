#include "outside/grid/in_place_rules.h"

#include <algorithm>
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
    InPlaceState s = state;
    const bool numeric = IsNumericEntry(rules);
    if (numeric && ch != kBackspace) {
        const size_t point = s.text.find('.');
        if (IsDigit(ch)) {
            if (point != std::string::npos) {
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
    if (ch != kBackspace && rules.maxLength >= 0 &&
        int(s.text.size()) - selected >= rules.maxLength)
        return state;
    s = Insert(s, ch);
    if (rules.numeric && rules.decimals > 0) {
        const size_t point = s.text.find('.');
        if (point != std::string::npos) {
            const int E = s.selEnd;
            const int P = int(point);
            if (E > P + 1 && E - P < rules.decimals + 1) {
                s.selStart = std::min(s.selStart + 1, int(s.text.size()));
                s.selEnd = std::min(s.selEnd + 1, int(s.text.size()));
            }
        }
    }
    return s;
}

InPlaceState StartState(const std::string& cellText, EditStart start, const InPlaceRules& rules) {
    InPlaceState s{cellText, 0, 0};
    switch (start) {
        case EditStart::MouseClick:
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
