#pragma once
// Marks the names of the settings dialogs that programs use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define SELVANE_UI_API __attribute__((visibility("default")))
