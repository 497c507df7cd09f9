#pragma once
// Marks the names of the class-extension widgets that the views of other libraries use. The
// library builds with hidden visibility: a name without this mark stays inside it.
#define CLASS_EXTENSIONS_API __attribute__((visibility("default")))
