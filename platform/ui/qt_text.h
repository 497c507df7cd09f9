#pragma once
// The one conversion pair between the suite's byte text (Windows-1252 in std::string) and the
// QString of a widget, and the UTF-8 of string tables.
#include <QString>
#include <string>
#include <string_view>

#include "platform/ui/export.h"

namespace platform::ui {

PLATFORM_UI_API QString FromBytes(std::string_view cp1252);
// Characters that Windows-1252 cannot hold become '?', as the ANSI conversion does.
PLATFORM_UI_API std::string ToBytes(const QString& text);

// A PC path (the file system's bytes) for a widget, and back, as Qt names files.
PLATFORM_UI_API QString FromPath(std::string_view path);
PLATFORM_UI_API std::string ToPath(const QString& text);

inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace platform::ui
