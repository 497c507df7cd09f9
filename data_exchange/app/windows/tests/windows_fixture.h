#pragma once
// Travan's small windows under the offscreen platform: one application for the process, and
// a way to act inside a modal loop that always ends the loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "hosting/active_flags.h"

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "travan_windows_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: the input devices that QTest makes are the
    // application's and cannot outlive it in the exit handlers.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs `action` once the modal loop that follows is running; a dialog the action left open is
// rejected, so a failed expectation never leaves the test waiting.
inline void Soon(QDialog& dialog, std::function<void()> action) {
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        action();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

// A base made before a fixture's own widgets.
struct WithApp {
    WithApp() { App(); }
};

class WindowTest : public ::testing::Test, protected WithApp {
protected:
    void SetUp() override { SetLauncherActiveFlag(1); }
};
