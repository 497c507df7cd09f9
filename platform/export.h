#pragma once
// Marks the names of the platform library that programs and other libraries use.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define PLATFORM_API __attribute__((visibility("default")))
