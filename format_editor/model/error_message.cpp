/*
 * Builds the details that name a bad ini key and shows the finished message; the other Format
 * methods extend the text of FormatKeyError, and callers hand the result to ShowMessage as its
 * detail.
 */
#include "format_editor/model/error_message.h"

#include "format_editor/model/format_editor_strings.h"
#include "platform/message_box.h"

namespace rosmet {
// The detail is appended directly to the loaded string, so it has to bring its own separator.
void CErrorMessage::ShowMessage(unsigned id, bool is_error, WString detail) {
    const WString text = LoadString(id) + detail + u"\n";
    const unsigned icon = is_error ? platform::MB_ICONSTOP : platform::MB_ICONEXCLAMATION;
    platform::MessageBox({ToUtf8(text),
                          Strings().Load(is_error ? IDS_ERROR_CAPTION : IDS_WARNING_CAPTION),
                          platform::MB_OK | icon, id});
}

// The leading line breaks set the detail apart from the message: section "A" and key "B" give
// "[A]" and "B=" on two lines below an empty one.
WString CErrorMessage::FormatKeyError(WStringView section, WStringView key) {
    return WString(u"\n\n[") + WString(section) + u"]" + u"\n" + WString(key) + u"=";
}

// Limits 1 and 9 add " (Min >= 1 Max <= 9)" after the equals sign.
WString CErrorMessage::FormatRangeError(WStringView section, WStringView key, int min, int max) {
    return FormatKeyError(section, key) + u" (Min >= " + ToW(min) + u" Max <= " + ToW(max) + u")";
}

WString CErrorMessage::FormatListError(WStringView section, WStringView key, WStringView list) {
    return FormatKeyError(section, key) + u" [" + WString(list) + u"]";
}

WString CErrorMessage::FormatValueError(WStringView section, WStringView key,
                                        WStringView expected) {
    return FormatKeyError(section, key) + u" (=" + WString(expected) + u")";
}

WString CErrorMessage::FormatLengthError(WStringView section, WStringView key, int length) {
    return FormatKeyError(section, key) + u" (length " + ToW(length) + u")";
}

WString CErrorMessage::FormatWriteError(WStringView section, WStringView key) {
    return FormatKeyError(section, key) + u" (" + LoadString(IDS_INI_WRITE_ERROR) + u")";
}

}  // namespace rosmet
