/*
 * Converts widget text to and from Windows-1252 bytes, going through UTF-8 on the way in, and
 * leaves paths to QFile's file name encoding.
 */
#include "platform/ui/qt_text.h"

#include <QFile>

#include "platform/text.h"

namespace platform::ui {

QString FromBytes(std::string_view cp1252) {
    return FromUtf8(Cp1252ToUtf8(cp1252));
}

std::string ToBytes(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar c : text) {
        // One unit at a time, so a failed conversion costs one '?', not the whole text.
        const auto one = Utf16ToCp1252(std::u16string(1, char16_t(c.unicode())));
        out += one ? *one : std::string("?");
    }
    return out;
}

QString FromPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string ToPath(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

}  // namespace platform::ui
