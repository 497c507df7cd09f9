/*
 * Starts child programs with posix_spawn, waits for them against a deadline and finds running
 * programs through /proc. Start stores the pid and opens a process descriptor for it; WaitForExit
 * sleeps on that descriptor and then lets Reap record the exit state. Once exited_ is set, later
 * waits and Kill leave the pid alone, because the kernel may give a reaped pid to another process.
 */
#include "platform/desktop/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/c_locale.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/paths.h"

extern char** environ;

namespace platform::desktop {

Process::~Process() {
    // A child still running keeps running (the launcher's tools outlive a switch that failed);
    // one that has ended is reaped so it leaves no zombie.
    if (pid_ > 0 && !exited_) ::waitpid(pid_, nullptr, WNOHANG);
}

// The source's pid becomes -1, so its destructor and Kill do nothing to the child now held here.
Process::Process(Process&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      pidfd_(std::move(o.pidfd_)),
      exited_(o.exited_),
      exit_code_(o.exit_code_) {}

Process& Process::operator=(Process&& o) noexcept {
    if (this != &o) {
        pid_ = std::exchange(o.pid_, -1);
        pidfd_ = std::move(o.pidfd_);
        exited_ = o.exited_;
        exit_code_ = o.exit_code_;
    }
    return *this;
}

bool Process::Start(const std::string& program, const std::vector<std::string>& args,
                    std::string* error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn reads argv up to a null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error) *error = program + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    exited_ = false;
    pidfd_.reset(int(::syscall(SYS_pidfd_open, pid, 0)));
    return true;
}

bool Process::WaitForExit(uint32_t timeout_ms) {
    if (pid_ <= 0) return true;
    if (exited_) return true;
    const Deadline deadline(timeout_ms);
    // A zero time-out skips the poll, so HasExited looks once and returns.
    if (pidfd_ && timeout_ms > 0) {
        pollfd p{pidfd_.get(), POLLIN, 0};
        PollUntil(p, deadline);
    }
    if (Reap()) return true;
    // Old kernels without a process descriptor: look at the child at a modest rate.
    while (!pidfd_ && !deadline.Expired()) {
        Sleep(deadline.SliceMs(20));
        if (Reap()) return true;
    }
    return false;
}

bool Process::Reap() {
    int status = 0;
    const pid_t r = ::waitpid(pid_t(pid_), &status, WNOHANG);
    if (r == pid_t(pid_)) {
        exited_ = true;
        // A child that ran "exit 3" gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    // ECHILD means there is no such child left to wait for: it counts as ended, and exit_code_
    // keeps its earlier value.
    if (r < 0 && errno == ECHILD) {
        exited_ = true;
        return true;
    }
    return false;
}

void Process::Kill() {
    if (pid_ > 0 && !exited_) ::kill(pid_t(pid_), SIGKILL);
}

std::vector<long> FindProcessesByFileName(const std::string& file_name) {
    std::vector<long> out;
    DIR* proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent* e = ::readdir(proc)) {
        const auto pid = ParseInt(e->d_name);
        if (!pid || *pid <= 0 || e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        char buf[4096];
        const std::string link = "/proc/" + std::string(e->d_name) + "/exe";
        // readlink adds no terminator, so n bounds the string below; processes whose link cannot
        // be read are skipped.
        const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
        if (n <= 0) continue;
        std::string exe(buf, size_t(n));
        // The kernel adds this mark once the program file is unlinked, so "/usr/bin/tool
        // (deleted)" still matches "tool".
        const std::string deleted = " (deleted)";
        if (exe.size() > deleted.size() && exe.ends_with(deleted))
            exe.resize(exe.size() - deleted.size());
        if (BaseName(exe) == file_name) out.push_back(long(*pid));
    }
    ::closedir(proc);
    return out;
}

}  // namespace platform::desktop
