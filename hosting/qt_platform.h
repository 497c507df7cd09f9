#pragma once
// The Qt platform every program of the suite runs on. The launcher hosts the tools' windows
// through X11, so on a Wayland desktop the programs go through XWayland: each one calls
// ChooseQtPlatform() before it constructs its QApplication. No Qt here.
#include "hosting/export.h"

// "xcb" when an X display is named and the user has chosen no platform, else nothing (null).
HOSTING_API const char* QtPlatformFor(const char* display, const char* chosenPlatform);

// Sets QT_QPA_PLATFORM to QtPlatformFor($DISPLAY, $QT_QPA_PLATFORM) when that gives one.
HOSTING_API void ChooseQtPlatform();
