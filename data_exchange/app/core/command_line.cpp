/*
 * Turns the start-up arguments into the two format switches in two steps: reading fills a plain
 * struct, and applying overwrites both switches, so an absent option turns its format off.
 */
#include "data_exchange/app/core/command_line.h"

namespace travan {

CommandLineOptions ReadCommandLineOptions(const std::vector<std::string>& args,
                                          std::optional<size_t> launch_at) {
    CommandLineOptions options;
    if (!launch_at) return options;
    for (size_t i = *launch_at + 1; i < args.size(); ++i) {
        if (args[i] == "-XML") options.xml = true;
        if (args[i] == "-ASC") options.asc = true;
    }
    return options;
}

void ApplyCommandLineOptions(const CommandLineOptions& options) {
    bXmlFormatOffered = options.xml;
    bAscFormatOffered = options.asc;
}

}  // namespace travan
