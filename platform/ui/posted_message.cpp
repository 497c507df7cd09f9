/*
 * Picks a main window among the top-level widgets, a visible one before a hidden one.
 */
#include "platform/ui/posted_message.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>

namespace platform::ui {

QWidget* ThreadMainWindow() {
    // Widgets belong to the application's thread, so other threads get null.
    if (!qApp || QThread::currentThread() != qApp->thread()) return nullptr;
    QWidget* hidden = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(w)) continue;
        if (w->isVisible()) return w;
        if (!hidden) hidden = w;
    }
    return hidden;
}

}  // namespace platform::ui
