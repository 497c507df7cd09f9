#pragma once
// Modal user interface of a hosted program is bracketed by "Active": 0 while it is up, so the
// launcher swallows input, and 1 after it on every path out, early returns and exceptions
// included.
#include "hosting/active_flags.h"

class HOSTING_API ActiveBracket {
public:
    ActiveBracket();
    ~ActiveBracket();
    ActiveBracket(const ActiveBracket&) = delete;
    ActiveBracket& operator=(const ActiveBracket&) = delete;
};
