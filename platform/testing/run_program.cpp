/*
 * Starts a program with its standard output on a pipe, reads that pipe to its end and only then
 * collects the exit status. Reading first matters: a program with much output would block on a
 * full pipe while the parent waited for it to exit.
 */
#include "platform/testing/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

extern char** environ;

namespace platform::testing {

namespace {

// Frees the file actions on every path out.
class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, StandardError errors) {
    ProgramResult result;
    if (argv.empty()) return result;
    int ends[2];
    // Close-on-exec keeps the two original ends out of the started program; the copies that dup2
    // makes there lack the flag and stay open.
    if (::pipe2(ends, O_CLOEXEC) != 0) return result;
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);

    SpawnActions actions;
    ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDOUT_FILENO);
    if (errors == StandardError::Merged)
        ::posix_spawn_file_actions_adddup2(actions.get(), write_end.get(), STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const bool started =
        ::posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ) == 0;
    write_end.reset();  // the child holds its own copy; ours would keep the pipe from ending
    if (!started) return result;

    char buffer[4096];
    // The end comes when the last copy of the write end closes, so a background process that
    // inherits the output delays the return.
    for (;;) {
        const ssize_t n = ::read(read_end.get(), buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A program killed by a signal has no exit status, so exit_code stays -1 while the output read
    // so far is kept.
    if (waited == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

}  // namespace platform::testing
