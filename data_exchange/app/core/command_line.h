#pragma once
// The program's options at start-up: the two target formats that the newer instruments' driver
// offers on request, switched on by "-XML" and "-ASC" behind the launch argument (the one test
// of hosting/launch_argument.h finds it).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace travan {

// Written once at start-up, before any driver exists; read by the drivers afterwards.
extern bool bXmlFormatOffered;
extern bool bAscFormatOffered;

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
