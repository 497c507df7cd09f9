#pragma once
// Dialog units of the templates' 8-point font to pixels, for dialogs laid out as their
// templates place them.
#include <QRect>

namespace platform::ui {

inline QRect Du(int x, int y, int w, int h) {
    return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8);
}

}  // namespace platform::ui
