#include "platform/ui/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::ui {

void CenterOver(QWidget* window, const QWidget* owner) {
    window->adjustSize();
    QRect area;
    if (owner && owner != window)
        area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) window->move(area.center() - window->rect().center());
}

}  // namespace platform::ui
