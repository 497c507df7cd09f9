#pragma once
// Marks the names of the settings library that programs and its dialogs use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define SELVANE_API __attribute__((visibility("default")))
