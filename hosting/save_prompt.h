#pragma once
// The save-prompt hook of every hosted program's document: whenever the document may be
// discarded (its frame closes, also at the launcher's close; File New or Open replaces it) the
// launcher sees "Active" 0 while the user is asked, and "BeClosed" keeps 1 only while every
// answer allowed the discard.
#include <functional>

#include "hosting/export.h"

// Runs `ask` (the document's own save question, true: may be discarded) inside the bracket:
// "Active" 0; answer = ask(); "BeClosed" = IsBeClosedFlagSet() && answer; "Active" 1.
// Returns the answer. Registry failures are not reported.
HOSTING_API bool SaveModifiedHook(const std::function<bool()>& ask);
