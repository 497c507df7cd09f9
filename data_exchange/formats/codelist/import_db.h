#pragma once
// Shared steps of the imports into a code-list database.
#include <cstdint>
#include <string>

// Opens `fileName` in `folder` for writing; when it does not open (other than with the open
// warning), creates it with `listName`, `listClass` and today as its date and opens it again.
// Then sets security level 2. Answers 0 or the failing call's result; no handle stays open on
// failure.
int16_t OpenOrCreateCodelistDb(const std::string& folder, const std::string& fileName,
                               const std::string& listName, uint16_t listClass, int16_t* handle);

// The file name without its extension ("roads.crf" gives "roads").
std::string ListNameOf(const std::string& fileName);
