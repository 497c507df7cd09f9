#pragma once
// Marks the names of the shared Qt helpers that windows use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define PLATFORM_UI_API __attribute__((visibility("default")))
