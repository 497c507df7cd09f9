#pragma once
// The one QApplication of a test program whose tests share it: made on first use, deleted after
// the last test, before the process's exit handlers take Qt's input devices away. Header only,
// so that platform_testing itself stays free of Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

namespace platform::testing {
namespace qt_app_detail {

inline QApplication*& Slot() {
    static QApplication* app = nullptr;
    return app;
}

class Environment : public ::testing::Environment {
    void TearDown() override {
        delete Slot();
        Slot() = nullptr;
    }
};
[[maybe_unused]] inline ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace qt_app_detail

// `name` is the program name the application sees (that of the first call).
inline QApplication& QtApp(const char* name) {
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    if (!qt_app_detail::Slot()) qt_app_detail::Slot() = new QApplication(argc, argv);
    return *qt_app_detail::Slot();
}

}  // namespace platform::testing
