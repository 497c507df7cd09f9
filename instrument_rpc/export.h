#pragma once
// Marks the functions and types of the remote-call library that programs call.
// The library builds with hidden visibility: a name without this mark stays inside it.
#define GARVIK107_API __attribute__((visibility("default")))
