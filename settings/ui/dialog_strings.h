#pragma once
// The texts of the settings library's dialogs, and the message helpers they share.
#include <string>

#include "platform/string_table.h"

namespace selvane::ui {

enum DialogString : unsigned {
    IDS_SUPPORT_NEW = 57698,
    IDS_CANCEL_SUPPORT = 57699,
    IDS_ALL_TERVIK = 57700,
    IDS_ALL_SUPPORTED = 57701,
    IDS_SUPPORT_ALL = 57707,
    IDS_CANCEL_ALL = 57708,
    IDS_STORE_FAILED = 57710,
    IDS_NO_COM_PORT = 57711,
    IDS_NO_DEFAULTS = 57713,
    IDS_MAPPED_INSTRUMENT = 57719,
    IDS_NO_MAPPING = 57720,
    IDS_UNREGISTERED = 57721,
    IDS_PORT_INVALID = 57724,
    IDS_ERROR_CAPTION = 57725,
    IDS_NO_CLASS = 57726,
    IDS_NONE = 57737,
    IDS_NO_TYPES = 57739,
    IDS_SELECT_TYPE = 57740,
};

const platform::StringTable& DialogStrings();
std::string Text(unsigned id);

// A box with the exclamation icon and the library's text `id`; the caption is the title of
// the program's main window, or "Error Message" without one.
void ShowErrorMessage(unsigned id);
// The framework's box: the program's name as caption, the exclamation icon.
void ShowMessage(const std::string& text);

}  // namespace selvane::ui
