#pragma once
// A text of the program's string table as its widgets show it.
#include <QString>

#include "alignment_editor/app/dorvek_strings.h"
#include "platform/ui/qt_text.h"

namespace dorvek {

inline QString UiText(unsigned id) {
    return platform::ui::FromUtf8(Strings().Text(id));
}

}  // namespace dorvek
