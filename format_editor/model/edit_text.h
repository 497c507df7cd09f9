#pragma once
// The format string editor's text model: the display form of a format string (markers for
// tabs and blanks, one token per variable) and its conversion to and from the stored form, the
// token helpers, and the caret tests. Positions here are indices into the window text, whose
// line breaks are CR LF; the control counts a line break as one position.
#include "format_editor/model/wtext.h"

namespace rosmet {

class CROSMETEditText {
public:
    static constexpr char16_t kStart = 1, kEnd = 2, kTab = 3, kBlank = 4;

    struct Selection {
        int start = 0;
        int end = 0;
    };

    static bool FindToken(WStringView text, int n, int& start, int& end);
    static int CountTokens(WStringView text);
    static WString ReplaceFirstToken(WStringView text, WStringView replacement);
    static void FormatToDisplay(WString& text);
    static void DisplayToFormat(WString& text);
    // Every start marker closed by an end marker before the next start marker, no end marker
    // without its start: the form in which the k-th token is the k-th variable.
    static bool IsWellFormed(WStringView text);
    static int ControlToTextIndex(WStringView text, int position);
    static int TextIndexToControl(WStringView text, int index);

    // The caret or selection `sel` (text indices) inside a token? With `select` the selection
    // becomes the token (with its end marker when `include_end`).
    static bool SelectToken(WStringView text, Selection& sel, bool select, bool include_end);
    static bool IsCaretBeforeToken(WStringView text, Selection& sel, bool select, bool include_end);
    static bool IsCaretAfterToken(WStringView text, Selection& sel, bool select, bool include_end);
};

}  // namespace rosmet
