/*
 * Centres a window over another, either once or, through an event filter, again on every move or
 * resize of the owner's top-level window while both are visible.
 */
#include "platform/ui/window_place.h"

#include <QEvent>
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
    // An owner at (100,100) of 800x600 has its centre at (499,399) and a 400x200 window at
    // (199,99), so the window moves to (300,300).
    if (area.isValid()) window->move(area.center() - window->rect().center());
}

KeepCentredOver::KeepCentredOver(QWidget* window, QWidget* owner)
    : window_(window), owner_(owner ? owner->window() : nullptr) {
    if (owner_ && owner_ != window_) owner_->installEventFilter(this);
}

KeepCentredOver::~KeepCentredOver() {
    if (owner_) owner_->removeEventFilter(this);
}

bool KeepCentredOver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == owner_ && (type == QEvent::Move || type == QEvent::Resize) && window_ &&
        window_->isVisible() && owner_->isVisible()) {
        const QRect over(owner_->mapToGlobal(QPoint(0, 0)), owner_->size());
        window_->move(over.center() - window_->rect().center());
    }
    // The owner still handles its own move or resize.
    return false;
}

}  // namespace platform::ui
