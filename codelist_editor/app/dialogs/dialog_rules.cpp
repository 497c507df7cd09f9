/*
 * Checks and converts what is entered in the code dialog and the attribute sheet, working on plain
 * values and returning the result for the caller to apply. Shortcut and code texts are trimmed
 * before they are compared with the object manager's data, and template choices are resolved from
 * numbers to display names. For a default value, ShowDefault decides what the field shows and
 * CollectDefault what is taken back, both reading numbers through LeadingNumber.
 * RestrictedEditChar stands apart and maps one text state and one typed byte to the next state.
 */
#include "codelist_editor/app/dialogs/dialog_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/c_locale.h"
#include "platform/text.h"

namespace kelmo {
namespace {

constexpr unsigned char kBackspace = 8;

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The "%d" of a value cut towards 0, as the field shows whole numbers.
std::string WholeText(double v) {
    // Written as a negated test so that NaN, which fails every comparison, is caught too and
    // becomes 2147483647. The clamp keeps the conversion to long in range even where long has 32
    // bits.
    if (!(v > -2147483649.0 && v < 2147483648.0)) v = v < 0 ? -2147483648.0 : 2147483647.0;
    return std::to_string(long(std::trunc(v)));
}

int SpinBound(double v) {
    // NaN ends here, as the lowest int. The limits lie one outside the int range because the
    // fraction is cut: -2147483648.5 still fits once truncated.
    if (!(v > -2147483649.0)) return -2147483647 - 1;
    if (!(v < 2147483648.0)) return 2147483647;
    return int(std::trunc(v));
}

}  // namespace

std::string NormaliseShortcut(std::string_view text) {
    std::string s(platform::Trim(text));
    // "07" becomes "7", "012" becomes "2" and a lone "0" stays "0"; "10" does not begin with 0 and
    // is kept.
    if (!s.empty() && s.front() == '0') s = s.substr(s.size() - 1);
    return s;
}

bool IsShortcutText(std::string_view s) {
    if (s.size() > 2) return false;
    for (const char c : s)
        if (!IsDigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool IsCodeInputValid(CCLObjectManager& m, const std::string& shortcutText,
                      const std::string& codeText) {
    const std::string shortcut = NormaliseShortcut(shortcutText);
    // Compared after normalising, so "07" typed over a current "7" counts as unchanged and the
    // list is not asked whether it is free.
    if (shortcut != m.GetCurrentCodeShortcut() && !m.IsShortcutFree(shortcut, nullptr))
        return false;
    const std::string code(platform::Trim(codeText));
    if (code.empty()) return false;
    // Changing only the case of the current code is accepted here, before CodeExists is asked.
    if (platform::EqualsNoCase(code, m.GetCurrentCode())) return true;
    // Any layer of the list, the current one included; looked up without selecting a layer,
    // so the views' selection (no layer in the all-code view) stays as it is.
    return !m.CodeExists(code);
}

std::vector<int> ChoiceValues(const CCLTemplateChoice& choice) {
    std::vector<int> values;
    const auto& table = choice.GetTable();
    if (choice.GetListText().empty()) {
        for (const auto& member : table) values.push_back(member.value);
        return values;
    }
    std::vector<std::string> pieces;
    CCLDelimitedList(choice.GetListText(), ',').Split(pieces);
    // With table values 1, 2, 3 and the list "3,1" the result is 3, 1. A listed number without a
    // table member is dropped, and one listed twice appears twice.
    for (const std::string& piece : pieces) {
        const int value = std::atoi(piece.c_str());
        for (const auto& member : table)
            if (member.value == value) values.push_back(value);
    }
    return values;
}

std::vector<std::string> ChoiceNames(const CCLTemplateChoice& choice) {
    std::vector<std::string> names;
    // Looks each value up again, so names and values run in step as long as a value stands only
    // once in the table.
    for (const int value : ChoiceValues(choice))
        for (const auto& member : choice.GetTable())
            if (member.value == value) names.push_back(Strings().Load(member.string_id));
    return names;
}

bool IsPointCodeRule(const CCLTemplate& tpl, std::string_view typeText) {
    const CCLTemplateChoice& types = tpl.CodeObjectType();
    std::string pointName;
    // When the list does contain "1", pointName stays empty and only an empty type text can match
    // below.
    if (!CCLDelimitedList(types.GetListText(), ',').Contains("1"))
        pointName = Strings().Load(IDS_OBJECT_POINT);
    const int number = tpl.GetNumber();
    return typeText == pointName && number >= 2000 && number <= 2998;
}

bool IsShortcutEnabled(const CCLTemplate& tpl, std::string_view selectedObjectType) {
    if (tpl.CodeShortCutOn().GetValue() == 0) return false;
    // IsPointCodeRule compares the text exactly, so blanks around the selection have to go first.
    return !IsPointCodeRule(tpl, platform::Trim(selectedObjectType));
}

std::vector<std::string> SplitValueList(std::string_view text) {
    std::vector<std::string> values;
    CCLDelimitedList(std::string(text), ' ').Split(values);
    return values;
}

// Undoes SplitValueList for inner blanks: "a", "", "b" gives "a  b" again. An empty last value is
// lost on the way back, since "a " splits into "a" alone.
std::string JoinValueList(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text += ' ';
        text += values[i];
    }
    return text;
}

bool BeginsWithNumber(std::string_view text) {
    size_t used = 0;
    // The count of characters used separates "0" from "abc", which LeadingNumber both reads as 0.
    platform::LeadingDouble(text, &used);
    return used != 0;
}

double LeadingNumber(std::string_view text) {
    return platform::LeadingDouble(text);
}

DefaultShown ShowDefault(const DefaultInput& in) {
    const std::string& D = in.defaultText;
    const auto& V = in.values;
    const std::string& P = in.placeholder;
    DefaultShown out;
    // With bounds 1 to 10 and value type 2, "5.7" is shown as "5", while "12" gives the
    // placeholder and sets defaultChanged. An empty default reads as 0 and stays empty if the
    // range includes 0.
    auto rangeCheck = [&](double low, double high) {
        out.rangeSet = true;
        out.spinLow = SpinBound(low);
        out.spinHigh = SpinBound(high);
        const double v = LeadingNumber(D);
        std::string shown = D;
        if (!D.empty()) {
            if (in.valueType == 1) {
                shown = platform::CFormat("%f", v);
            } else if (in.valueType == 2) {
                shown = WholeText(v);
            }
        }
        out.editable = true;
        // Tests the number before it is cut: with an upper bound of 10, "10.5" is refused although
        // it would show as "10".
        if (low <= v && v <= high) {
            out.text = shown;
        } else {
            out.text = P;
            out.defaultChanged = true;
        }
    };
    // The order of the branches matters, as each region 2 case relies on the ones above it. By the
    // time region 2 reaches rangeCheck, V holds exactly two values and D is neither empty nor the
    // placeholder, so V[0] and V[1] can be read.
    if (in.region == 0 && in.valueType == 0) {
        out.text = D.empty() ? in.noDefaultText : D;
    } else if (in.region == 2 && D == P && V.empty()) {
        out.text = D;
        out.editable = false;
    } else if (in.region == 2 && D == P && V.size() == 2) {
        out.text = D;
    } else if (in.region == 2 && V.empty()) {
        out.text = D;
    } else if (in.region == 2 && (D == P || D.empty() || V.size() != 2)) {
        out.text = P;
        out.editable = false;
        out.defaultChanged = true;
    } else if (in.region == 2) {
        rangeCheck(LeadingNumber(V[0]), LeadingNumber(V[1]));
    } else if (in.region == 1) {
        out.text.clear();
    } else if (in.region == 0 && in.valueType == 1) {
        rangeCheck(in.minReal, in.maxReal);
    } else if (in.region == 0 && in.valueType == 2) {
        rangeCheck(in.minInteger, in.maxInteger);
    } else if (V.size() >= 2) {
        // Reached when the region is -1, or when region 0 comes with value type -1.
        rangeCheck(LeadingNumber(V[0]), LeadingNumber(V[1]));
    } else {
        // With both bounds 0, only a default that reads as 0 is kept, an empty one included.
        rangeCheck(0, 0);
    }
    return out;
}

std::string CollectDefault(int valueType, const std::string& fieldText,
                           const std::string& placeholder) {
    if (valueType == 0) return fieldText;
    // A text that holds no number at all ("-", "." or words) is no numeric default either.
    if (fieldText.empty() || !BeginsWithNumber(fieldText)) return placeholder;
    const double v = LeadingNumber(fieldText);
    // Both limits are themselves allowed. The text is returned as typed, not rebuilt from v, so
    // "007" stays "007".
    if (v < 0 || v > 99999999) return placeholder;
    return fieldText;
}

EditState RestrictedEditChar(const EditState& state, unsigned char ch,
                             const RestrictedRules& rules) {
    EditState next = state;
    const std::string& text = state.text;
    // The selection may run backwards or past the text; ordering and clamping it keeps the substr
    // calls below in range.
    int a = std::min(state.selStart, state.selEnd);
    int b = std::max(state.selStart, state.selEnd);
    a = std::clamp(a, 0, int(text.size()));
    b = std::clamp(b, 0, int(text.size()));
    if (ch > 143 && !rules.extendedChars) return state;
    // A selection typed over goes first, so replacing it never counts against the limit.
    if (ch != kBackspace && rules.maxLength != 0 && text.size() - size_t(b - a) >= rules.maxLength)
        return state;
    const bool number = rules.entryKind == 4 || rules.entryKind == 7;
    if (number && ch != kBackspace && !IsDigit(ch)) {
        if (ch == '-') {
            if (!rules.allowSign) return state;
            const size_t minus = text.find('-');
            // '-' switches the sign wherever the caret is: "12" becomes "-12", and a second '-'
            // gives "12" again. The selection is not replaced, and the caret moves to the end.
            next.text = minus != std::string::npos ? text.substr(0, minus) + text.substr(minus + 1)
                                                   : "-" + text;
            next.selStart = next.selEnd = int(next.text.size());
            return next;
        }
        // A point passes only in kind 7 and only while the text has none.
        if (!(ch == '.' && rules.entryKind == 7 && text.find('.') == std::string::npos))
            return state;
    }
    if (ch == kBackspace) {
        if (a != b) {
            next.text = text.substr(0, size_t(a)) + text.substr(size_t(b));
            next.selStart = next.selEnd = a;
        } else if (a > 0) {
            // Without a selection the byte before the caret goes; at position 0 nothing changes.
            next.text = text.substr(0, size_t(a - 1)) + text.substr(size_t(a));
            next.selStart = next.selEnd = a - 1;
        }
        return next;
    }
    // In "abcd" with positions 1 to 3 selected, 'x' gives "axd" and the caret stands at 2.
    next.text = text.substr(0, size_t(a)) + char(ch) + text.substr(size_t(b));
    next.selStart = next.selEnd = a + 1;
    return next;
}

}  // namespace kelmo
