#pragma once
// Marks the names of the hosting helpers that every tool uses.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define HOSTING_API __attribute__((visibility("default")))
