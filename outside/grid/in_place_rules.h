#pragma once
// The typed entry of the grid's in-place editor, apart from the widget: what one typed
// character does to the editor's text and selection, and where an edit starts its selection.
// Text is the suite's byte text, one byte per character.
#include <string>
#include <string_view>
#include <vector>

namespace grid {

struct InPlaceState {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
};

struct InPlaceRules {
    bool numeric = false;  // the cell is a numeric cell
    int valueType = 0;     // 0 text, 1 decimal number, 2 whole number
    bool extendedChars = true;
    int maxLength = -1;     // -1: no limit
    int decimals = 0;       // fixed decimal places of the grid
    bool allowSign = true;  // false: '-' is refused (a number that cannot be negative)
    // >= 0 on a numeric cell: the precision editor (the grid's editing precision), whose
    // digits before the point are limited and whose end of edit formats the number.
    int precision = -1;
};

// Numbers are typed into numeric cells and cells of value type 1 or 2.
inline bool IsNumericEntry(const InPlaceRules& r) {
    return r.numeric || r.valueType == 1 || r.valueType == 2;
}

// One typed character (8 is Backspace) that does not end the edit. A refused character leaves
// the state as it was. With fixed decimals a digit after the point overwrites the next one and
// a digit right after the point is refused; with no fixed decimals digits go in as typed.
InPlaceState InPlaceEditChar(const InPlaceState& state, unsigned char ch,
                             const InPlaceRules& rules);

// The precision editor's rules for one character that is not Backspace: '-' toggles a
// leading minus sign (caret to the end), one '.' goes in, other non-digits are ignored, a digit
// is refused when the point (or the end + 1 without one) lies beyond position 9 and the
// selection starts before it. After an insertion behind the point, within `precision` places,
// the selection moves one place right.
InPlaceState PrecisionNumericChar(const InPlaceState& state, unsigned char ch, int precision);

// The longest leading decimal number of `text` (blanks skipped; sign, digits, point,
// exponent), 0 when there is none. `used` receives the characters read (0: no number).
double ReadDecimalNumber(std::string_view text, size_t* used = nullptr);

// The precision editor's text at its end: "" stays "", any other text becomes its leading
// decimal number printed with `precision` decimals ("%.3f").
std::string PrecisionNumericEndText(std::string_view text, int precision);

// Clipboard text as rows of cells: tabs part the cells, LF the rows (one CR before it is not
// part of the row); nothing after the last line end is no row.
std::vector<std::vector<std::string>> ParseClipboardBlock(std::string_view text);
// The other way: cells joined with tabs, each row ended by CR LF.
std::string FormatClipboardBlock(const std::vector<std::vector<std::string>>& rows);

// How an edit was started: a mouse click, Return, Backspace, a navigation key (Tab, Space,
// page and arrow keys, Home, End) or any other character.
enum class EditStart { MouseClick, Return, Backspace, Navigation, Character };

// The editor's text and selection when it opens over `cellText`.
InPlaceState StartState(const std::string& cellText, EditStart start, const InPlaceRules& rules);

}  // namespace grid
