#pragma once
// Marks the names of the project database library that programs and the views use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define MERROW_API __attribute__((visibility("default")))
