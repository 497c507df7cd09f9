/*
 * Copies the raw command line into strings, then picks the launch argument or the file names out
 * of that list.
 */
#include "hosting/launch_argument.h"

std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc && argv; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    return args;
}

std::optional<size_t> FindLaunchArgument(const std::vector<std::string>& args) {
    // The comparison comes before the decrement: with 3 arguments the body sees 2, 1, 0, and with
    // none it does not run.
    for (size_t i = args.size(); i-- > 0;)
        if (args[i] == kLaunchArgument) return i;
    return std::nullopt;
}

bool HasLaunchArgument(int argc, const char* const* argv) {
    return FindLaunchArgument(CommandLineArguments(argc, argv)).has_value();
}

std::vector<std::string> FileArguments(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    // Starting at 1 passes over the program's name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty() || arg[0] == '-' || arg == kLaunchArgument) continue;
        files.push_back(arg);
    }
    return files;
}
