#pragma once
// The remote-call library's texts: its own messages by string id, and the text of every
// return code by code.
#include "platform/string_table.h"

namespace garvik {

enum StringId : unsigned {
    IDS_ABORT_REQUESTED = 1501,
    IDS_SET_PARAMS_FAILED = 1502,
    IDS_TRY_ALL_SETTINGS = 1503,
    IDS_RETURN_CODE = 1504,
    IDS_NO_DIALOG = 1513,
    IDS_NO_HELP = 1515,
    IDS_TRANSMITTING = 1516,
    IDS_ABORT = 1517,
    IDS_CAPTION = 1518,
};

const platform::StringTable& Strings();
// The library's text `id` as a C string ("" when it has none).
inline const char* LibraryText(unsigned id) {
    return Strings().Text(id).data();
}

// Keyed by the return code itself.
const platform::StringTable& ReturnCodeTexts();

}  // namespace garvik
