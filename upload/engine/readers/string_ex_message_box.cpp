/*
 * Shows the string in a platform message box, converting text and caption from Windows-1252 to
 * UTF-8; a null caption becomes empty.
 */
#include "platform/message_box.h"
#include "platform/text.h"
#include "upload/engine/readers/string_ex.h"

namespace ulmar {

int CStringEx::MessageBox(unsigned style, const char* caption) const {
    return platform::MessageBox(platform::Cp1252ToUtf8(*this),
                                platform::Cp1252ToUtf8(caption ? caption : ""), style);
}

}  // namespace ulmar
