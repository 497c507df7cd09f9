#pragma once
// Marks the names of the project database views that hosting programs use. The library builds
// with hidden visibility: a name without this mark stays inside it.
#define MERROW_VIEWS_API __attribute__((visibility("default")))
