#pragma once
// The typed entry of the grid's in-place editor, apart from the widget: what one typed
// character does to the editor's text and selection, and where an edit starts its selection.
// Text is the suite's byte text, one byte per character.
#include <string>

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

// How an edit was started: a mouse click, Return, Backspace, a navigation key (Tab, Space,
// page and arrow keys, Home, End) or any other character.
enum class EditStart { MouseClick, Return, Backspace, Navigation, Character };

// The editor's text and selection when it opens over `cellText`.
InPlaceState StartState(const std::string& cellText, EditStart start, const InPlaceRules& rules);

}  // namespace grid
