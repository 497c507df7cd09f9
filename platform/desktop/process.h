#pragma once
// Processes: start a program with a command line and no working directory of its own, wait on
// it with a time-out, find a running process by its program file name. The stand-in for
// "wait until idle" is in x11_windows.h users: wait until the process shows its window.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace platform::desktop {

// A started child process; the handle is reaped when the child ends or the object goes.
class Process {
public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;

    // Starts `program` with `args` (argv[1..]) in the caller's environment and folder.
    // False (with `error`) when the program cannot be started.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               std::string* error = nullptr);

    long Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // Waits at most `timeout_ms` (on the clock in force) for the process to end; true when it
    // has ended.
    bool WaitForExit(uint32_t timeout_ms);
    bool HasExited() { return WaitForExit(0); }
    int ExitCode() const { return exit_code_; }
    void Kill();

private:
    // Takes the child's exit status if it has ended, without waiting.
    bool Reap();

    long pid_ = -1;
    UniqueFd pidfd_;
    bool exited_ = false;
    int exit_code_ = -1;
};

// Process ids of running processes whose program file name (the last part of /proc/N/exe)
// equals `file_name`.
std::vector<long> FindProcessesByFileName(const std::string& file_name);

}  // namespace platform::desktop
