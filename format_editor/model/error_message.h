#pragma once
// The one place where the model shows an error or warning box, and where the ini-backed classes
// build the detail that names a bad key. Boxes go through the suite's message-box service with
// their string id; the detail is part of the text.

#include "format_editor/model/wtext.h"

namespace rosmet {

class CErrorMessage {
public:
    // The text of `id`, the detail and "\n", as an OK box: the stop icon and "error message" as
    // caption, or the exclamation icon and "Warning Message". "Active" stays as it is.
    static void ShowMessage(unsigned id, bool is_error, WString detail);
    static WString FormatKeyError(WStringView section, WStringView key);
    static WString FormatRangeError(WStringView section, WStringView key, int min, int max);
    static WString FormatListError(WStringView section, WStringView key, WStringView list);
    static WString FormatValueError(WStringView section, WStringView key, WStringView expected);
    static WString FormatLengthError(WStringView section, WStringView key, int length);
    static WString FormatWriteError(WStringView section, WStringView key);
};

}  // namespace rosmet
