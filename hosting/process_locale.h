#pragma once
// The C library's locale of every program: the user's for text, dates and messages, but "C"
// for numbers (LC_NUMERIC), whatever the environment says, so that a real number is read and
// written with a point. QApplication takes the whole locale from the environment when it is
// made, so a program sets this after its QApplication exists. No Qt here.
#include "hosting/export.h"

// setlocale(LC_ALL, "") then setlocale(LC_NUMERIC, "C").
HOSTING_API void SetProcessLocale();
