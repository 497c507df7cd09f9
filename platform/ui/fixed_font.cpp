/*
 * Picks a font by testing what each candidate resolves to on this machine, from the wished font
 * through the system's fixed font to the installed families.
 */
#include "platform/ui/fixed_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

namespace platform::ui {
namespace {

QFont WithFamily(QFont font, const QString& family) {
    font.setFamilies({family});
    return font;
}

bool IsFixedPitch(const QFont& font) {
    // QFont holds only the request, while QFontInfo describes the face that was matched to it.
    return QFontInfo(font).fixedPitch();
}

}  // namespace

QFont FixedPitchFont(const QFont& wish) {
    if (IsFixedPitch(wish)) return wish;
    const QFont system =
        WithFamily(wish, QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    if (IsFixedPitch(system)) return system;
    for (const QString& family : QFontDatabase::families()) {
        // This cheap test of the family comes first; the check below confirms the face at the
        // wished size and style.
        if (QFontDatabase::isPrivateFamily(family) || !QFontDatabase::isFixedPitch(family))
            continue;
        const QFont candidate = WithFamily(wish, family);
        if (IsFixedPitch(candidate)) return candidate;
    }
    return system;
}

QFont FixedPitchFont() {
    return FixedPitchFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}  // namespace platform::ui
