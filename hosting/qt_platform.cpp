/*
 * Picks a Qt platform in QtPlatformFor, which works on its arguments alone; ChooseQtPlatform
 * connects it to the environment.
 */
#include "hosting/qt_platform.h"

#include <cstdlib>

namespace {

bool IsEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

}  // namespace

const char* QtPlatformFor(const char* display, const char* chosenPlatform) {
    if (IsEmpty(display) || !IsEmpty(chosenPlatform)) return nullptr;
    return "xcb";
}

void ChooseQtPlatform() {
    // The overwrite flag counts when QT_QPA_PLATFORM is set but empty: with 0, setenv would leave
    // it empty.
    if (const char* platform =
            QtPlatformFor(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
        ::setenv("QT_QPA_PLATFORM", platform, 1);
    }
}
