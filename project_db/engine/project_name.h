#pragma once
// Project names as they enter file names.
#include <string>

// Replaces every character that a file name of the project must not hold (wildcards,
// separators, quotes, full stops, control characters) by an underscore.
void CleanProjectName(char* name);
// Not NULL, not blank, and not made of full stops only ("." and "..").
bool IsUsableProjectName(const char* name);
// The folder with a trailing "/".
std::string TerminatedPath(const char* path);
