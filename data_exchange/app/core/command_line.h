#pragma once
// The program's command line at start-up: only the launcher may start it, and the two target
// formats that the newer instruments' driver offers on request are switched on by options that
// follow the launch argument.
#include <string>
#include <vector>

#include "data_exchange/drivers/offered_formats.h"

namespace travan {

struct CommandLineScan {
    bool launched = false;  // the launch argument was found
    bool xml = false;       // "-XML" after it
    bool asc = false;       // "-ASC" after it
};

// Looks at `args` (argv[0] included) from the last to the first, comparing exactly (case
// counts), and stops at the launch argument, so options before it count for nothing.
CommandLineScan ScanCommandLine(const std::vector<std::string>& args);

// ScanCommandLine over argv; sets the two format switches. True when the launcher started us.
bool ApplyCommandLine(int argc, const char* const* argv);

}  // namespace travan
