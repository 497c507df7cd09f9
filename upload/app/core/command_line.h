#pragma once
// What the upload program reads from its command line: whether the launcher started it (the
// launch argument, exact and with case counting, in any position, the program name's included)
// and whether recovery mode is asked for: the arguments beside the launch argument are exactly
// "/RECOVERY", case ignored.
#include <string>
#include <vector>

namespace ulmar {

struct CommandLine {
    bool launched = false;  // the launch argument is among the arguments
    bool recovery = false;  // and beside it stands exactly "/RECOVERY"
};

// `args` as the process got them, argument 0 the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace ulmar
