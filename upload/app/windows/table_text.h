#pragma once
// A text of the program's string table for a widget.
#include <QString>

#include "platform/ui/qt_text.h"
#include "upload/app/ulmar_strings.h"

namespace ulmar::ui {

inline QString FromTable(unsigned id) {
    return platform::ui::FromUtf8(Strings().Text(id));
}

}  // namespace ulmar::ui
