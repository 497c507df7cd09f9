#pragma once
// Runs a program from a test and takes what it prints: the program and its arguments go to it as
// an argument vector, never through a shell, so no path or text can change what runs.
#include <string>
#include <vector>

namespace platform::testing {

struct ProgramResult {
    int exit_code = -1;  // -1 when the program could not start or did not end normally
    std::string output;  // its standard output, with its standard error when asked
};

enum class StandardError { Merged, Inherited };

// Runs argv[0] (looked up in PATH when it has no '/') with argv[1..] and waits for its end.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         StandardError errors = StandardError::Merged);

}  // namespace platform::testing
