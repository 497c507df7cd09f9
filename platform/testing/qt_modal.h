#pragma once
// Acting on a modal window from a test: the action runs once the next modal window (of a class,
// or with a title, the test names) is up and visible, inside its modal loop. Header only, so
// that platform_testing stays free of Qt.
//
//     OnNextModal([](QWidget* box) { box->close(); });               // whatever comes next
//     OnModal<CFDialogK7>([](CFDialogK7& dialog) { ... });           // the next K7 dialog
//     OnModalTitled("Select Directory", [](QWidget& chooser) { ... });
//     frame.Command(ID_FILE_OPEN)->trigger();                        // the step that shows it
//
// Each returns its watch: a test that expects no such window deletes it, so that it cannot act
// in a later test. WaitForModal<T>() serves events until such a window is up (a window shown
// by a worker's question, say) and gives it, or null after the time-out.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace platform::testing {

namespace qt_modal_detail {

// Polls every 20 ms for a modal window that `fits`, then runs `act` on it once, as a queued
// call inside that window's modal loop.
inline QPointer<QTimer> Watch(std::function<QWidget*(QWidget*)> fits,
                              std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, fits = std::move(fits), act = std::move(act)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || !modal->isVisible()) return;
                         QWidget* chosen = fits(modal);
                         if (!chosen) return;
                         timer->stop();
                         // The action may run a modal loop of its own (a dialog it opens):
                         // the watch goes only once the action has returned.
                         const QPointer<QTimer> self(timer);
                         act(chosen);
                         if (self) self->deleteLater();
                     });
    timer->start();
    return timer;
}

}  // namespace qt_modal_detail

inline QPointer<QTimer> OnNextModal(std::function<void(QWidget*)> act) {
    return qt_modal_detail::Watch([](QWidget* modal) { return modal; }, std::move(act));
}

// The next modal window of class T other than `outer` (the dialog that opens it, say).
template <typename T>
QPointer<QTimer> OnModal(std::function<void(T&)> act, QWidget* outer = nullptr) {
    return qt_modal_detail::Watch(
        [outer](QWidget* modal) -> QWidget* {
            return modal != outer && dynamic_cast<T*>(modal) ? modal : nullptr;
        },
        [act = std::move(act)](QWidget* modal) { act(*dynamic_cast<T*>(modal)); });
}

// The next modal window whose title is `title`.
inline QPointer<QTimer> OnModalTitled(const QString& title, std::function<void(QWidget&)> act) {
    return qt_modal_detail::Watch(
        [title](QWidget* modal) { return modal->windowTitle() == title ? modal : nullptr; },
        [act = std::move(act)](QWidget* modal) { act(*modal); });
}

// Serves events until a visible modal window of class T (other than `outer`) is up; null
// after `ms` milliseconds.
template <typename T = QWidget>
T* WaitForModal(int ms = 5000, QWidget* outer = nullptr) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != outer && modal->isVisible())
            if (auto* fits = dynamic_cast<T*>(modal)) return fits;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return nullptr;
}

}  // namespace platform::testing
