#pragma once
// Travan's small windows under the offscreen platform: one application for the process, and
// a way to act inside a modal loop that always ends the loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "hosting/active_flags.h"
#include "platform/testing/qt_app.h"
#include "platform/testing/qt_modal.h"

// The test program's one application, the test kit's.
inline QApplication& App() {
    return platform::testing::QtApp("travan_windows_tests");
}

// Runs `action` once `dialog` is up in the modal loop that follows; a dialog the action left
// open is rejected, so a failed expectation never leaves the test waiting.
inline void Soon(QDialog& dialog, std::function<void()> action) {
    platform::testing::OnNextModal([&dialog, action = std::move(action)](QWidget* shown) {
        EXPECT_EQ(shown, &dialog) << "another window came up first";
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
