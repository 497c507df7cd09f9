#pragma once
// The one place where the model shows an error or warning box, and where the ini-backed classes
// build the detail that names a bad key. Boxes go to an injectable sink, so tests see the exact
// id, text and detail and the program can put a real box in front of the user.
#include <cstdint>

#include "format_editor/model/wtext.h"

namespace rosmet {

struct ModelMessage {
    unsigned id = 0;       // string-table id, 0 for a box built from free text
    bool is_error = true;  // stop icon; else exclamation (or OK-only info box)
    WString caption;       // "error message", "Warning Message", or empty for the program name
    WString text;          // the whole text shown
    WString detail;        // the detail that was appended to the id's text
    bool brackets_active = false;  // the launcher's "Active" is written 0 before and 1 after
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(const ModelMessage& message) = 0;
};

// Installs the sink (nullptr: the default one, which writes the box to stderr); returns the old.
MessageSink* SetMessageSink(MessageSink* sink);
void ShowModelMessage(const ModelMessage& message);

class CErrorMessage {
public:
    static void ShowMessage(unsigned id, bool is_error, WString detail);
    static WString FormatKeyError(WStringView section, WStringView key);
    static WString FormatRangeError(WStringView section, WStringView key, int min, int max);
    static WString FormatListError(WStringView section, WStringView key, WStringView list);
    static WString FormatValueError(WStringView section, WStringView key, WStringView expected);
    static WString FormatLengthError(WStringView section, WStringView key, int length);
    static WString FormatWriteError(WStringView section, WStringView key);
};

}  // namespace rosmet
