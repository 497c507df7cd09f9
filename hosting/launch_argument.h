#pragma once
// The one argument the launcher appends when it starts a tool. A tool started without it exactly
// as its last argument (or any argument before it) refuses to run, so only the launcher starts
// the hosted tools.
#include <string_view>

inline constexpr std::string_view kLaunchArgument = "/HOST";
