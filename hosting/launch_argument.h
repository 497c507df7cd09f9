#pragma once
// The launch argument: the launcher appends it to the command line of every tool it starts, and
// a tool started without it refuses to run. One test of it serves every program.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosting/export.h"

inline constexpr std::string_view kLaunchArgument = "/HOST";

// The command line as the process got it, argument 0 the program's name (null entries skipped).
HOSTING_API std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

// The position of the launch argument in `args`, looked for from the last argument down to
// argument 0 inclusive, exactly and with case counting; the first match ends the walk. Nullopt
// when no argument equals it.
HOSTING_API std::optional<size_t> FindLaunchArgument(const std::vector<std::string>& args);

// Whether the launch argument stands among the arguments.
HOSTING_API bool HasLaunchArgument(int argc, const char* const* argv);

// The files the command line names, as a document program's standard command line takes them:
// the arguments after the program's name that are neither options ("-" first) nor the launch
// argument, in their order. Paths begin with "/", so that is no option mark here.
HOSTING_API std::vector<std::string> FileArguments(const std::vector<std::string>& args);
