#include "upload/app/core/command_line.h"

#include "hosting/launch_argument.h"
#include "platform/text.h"

namespace ulmar {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    const std::optional<size_t> launch = FindLaunchArgument(args);
    if (!launch) return result;
    result.launched = true;
    const size_t found = *launch;
    // The arguments after the program's name, the launch argument taken out.
    std::vector<const std::string*> rest;
    for (size_t i = 1; i < args.size(); ++i)
        if (i != found) rest.push_back(&args[i]);
    result.recovery = rest.size() == 1 && platform::EqualsNoCase(*rest[0], "/RECOVERY");
    return result;
}

}  // namespace ulmar
