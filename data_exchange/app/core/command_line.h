#pragma once
// The program's options at start-up: the two target formats that the newer instruments' driver
// offers on request, switched on by "-XML" and "-ASC" behind the launch argument (the one test
// of hosting/launch_argument.h finds it).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data_exchange/drivers/offered_formats.h"

namespace travan {

struct CommandLineOptions {
    bool xml = false;  // "-XML" after the launch argument
    bool asc = false;  // "-ASC" after it
};

// The options among `args` after position `launch_at`, compared exactly (case counts); none
// without the launch argument, so options before it count for nothing.
CommandLineOptions ReadCommandLineOptions(const std::vector<std::string>& args,
                                          std::optional<size_t> launch_at);

// Sets the two format switches from the options read.
void ApplyCommandLineOptions(const CommandLineOptions& options);

}  // namespace travan
