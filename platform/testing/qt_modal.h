#pragma once
// Acting on a modal window from a test: the action runs once the next modal window is up and
// visible, inside its modal loop. Header only, so that platform_testing stays free of Qt.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace platform::testing {

inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

}  // namespace platform::testing
