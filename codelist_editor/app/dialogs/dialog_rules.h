#pragma once
// What the code dialog and the attribute sheet decide, apart from their widgets: validation,
// the shortcut text, the choice lists of the template and the showing and collecting of an
// attribute's default value. The dialogs call these; tests call them by table.
#include <string>
#include <string_view>
#include <vector>

#include "codelist_editor/model/cl_template.h"

namespace kelmo {

class CCLObjectManager;

// A shortcut as it is stored: blanks trimmed; one beginning with "0" keeps its last character.
std::string NormaliseShortcut(std::string_view text);
// A shortcut the lists can hold: empty, or one or two digits (a sign would wrap in storage).
bool IsShortcutText(std::string_view normalised);

// The code dialog's validation: the (normalised) shortcut is the code's own or free, the code
// is not empty and no other code of any layer of the current list has it (case ignored). The
// selection is not touched.
bool IsCodeInputValid(CCLObjectManager& objectManager, const std::string& shortcutText,
                      const std::string& codeText);

// The display names a choice of the template offers: the whole table in order when its
// allowed list is empty, else the members the list names, in the list's order.
std::vector<std::string> ChoiceNames(const CCLTemplateChoice& choice);
// The values behind ChoiceNames, in the same order.
std::vector<int> ChoiceValues(const CCLTemplateChoice& choice);

// A code of this type text keeps no shortcut: the type is the point name (the name of object
// type 1 when the template's allowed list lacks "1", else empty) in templates 2000 to 2998.
bool IsPointCodeRule(const CCLTemplate& tpl, std::string_view typeText);
// The shortcut edit of the code dialog is enabled for this selected object type.
bool IsShortcutEnabled(const CCLTemplate& tpl, std::string_view selectedObjectType);

// An attribute's value text cut at single blanks: "a  b" gives "a", "", "b"; "a " gives "a".
std::vector<std::string> SplitValueList(std::string_view text);
std::string JoinValueList(const std::vector<std::string>& values);

// The state the default field is left in by showing the default.
struct DefaultShown {
    std::string text;       // what the field shows
    bool editable = true;   // false: read-only
    bool rangeSet = false;  // the spin control took the range below
    int spinLow = 0;
    int spinHigh = 0;
    bool defaultChanged = false;  // the sheet's default becomes `text`
};

// The inputs of showing the default. Region and value type are 0, 1, 2 or -1 for a name
// that is none of them.
struct DefaultInput {
    int region = -1;
    int valueType = -1;
    std::string defaultText;
    std::vector<std::string> values;
    std::string placeholder;
    std::string noDefaultText;  // shown for an empty text default ("None")
    double minReal = -2147483648.0;
    double maxReal = 2147483647.0;
    double minInteger = -2147483648.0;
    double maxInteger = 2147483647.0;
};

DefaultShown ShowDefault(const DefaultInput& in);

// The default taken from the field when the page is left (not for region 1): the text for
// value type 0, else the placeholder for an empty text, one that does not begin with a number
// ("-", "."), or one read as below 0 or above 99999999.
std::string CollectDefault(int valueType, const std::string& fieldText,
                           const std::string& placeholder);

// The leading decimal number of a text, 0 when it begins with none.
double LeadingNumber(std::string_view text);
bool BeginsWithNumber(std::string_view text);

// Typed entry of the restricted edit: the text and selection after a character.
struct EditState {
    std::string text;  // bytes
    int selStart = 0;
    int selEnd = 0;
};

struct RestrictedRules {
    int entryKind = 0;  // 4 whole number, 7 decimal number, else free text
    bool extendedChars = true;
    unsigned maxLength = 0;  // 0: none
    bool allowSign = true;   // false: '-' refused in number entry
};

// Applies one typed character (a byte; 8 is Backspace) and returns the new state. A refused
// character leaves the state as it was.
EditState RestrictedEditChar(const EditState& state, unsigned char ch,
                             const RestrictedRules& rules);

}  // namespace kelmo
