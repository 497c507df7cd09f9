#include "platform/testing/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/files.h"
#include "platform/testing/scoped_env.h"
#include "platform/unique_fd.h"

namespace platform::testing {

namespace {

// A loaded machine may take a while to start a server; a server that never answers ends the
// test program rather than hanging it.
constexpr int kStartSeconds = 60;

// One authority entry as libXau reads it: big-endian lengths before each field.
void AppendField(std::string& out, const std::string& field) {
    out += char(field.size() >> 8);
    out += char(field.size() & 0xff);
    out += field;
}

// An authority file with one cookie for any address and display (family "wild"): the server
// reads every cookie of its file, and the clients find this one whichever display it took.
std::string AuthorityFile() {
    std::string cookie(16, '\0');
    if (::getrandom(cookie.data(), cookie.size(), 0) != ssize_t(cookie.size()))
        throw std::runtime_error("own X server: no random cookie");
    std::string file;
    file += '\xff';
    file += '\xff';
    AppendField(file, "");
    AppendField(file, "");
    AppendField(file, "MIT-MAGIC-COOKIE-1");
    AppendField(file, cookie);
    return file;
}

std::string Tail(const std::string& path) {
    const std::string text = ReadFile(path).value_or("");
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

bool WantsOwnXServer() {
    const char* want = ::getenv("SUITE_X_SERVER");
    return want && std::strcmp(want, "own") == 0;
}

std::string StartOwnXServer(const std::string& folder) {
    const std::string authority = folder + "/xauthority";
    const std::string log = folder + "/xvfb.log";
    std::string error;
    if (!WriteFileAtomically(authority, AuthorityFile(), &error))
        throw std::runtime_error("own X server: " + error);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("own X server: no pipe");
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);

    const pid_t parent = ::getpid();
    const pid_t server = ::fork();
    if (server < 0) throw std::runtime_error("own X server: fork failed");
    if (server == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int display_fd = ::dup(write_end.get());  // without close-on-exec
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (display_fd < 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
        const std::string fd = std::to_string(display_fd);
        // -noreset: the last client leaving between two tests costs no server reset.
        std::vector<const char*> argv = {
            "Xvfb", "-displayfd",   fd.c_str(),  "-auth", authority.c_str(), "-screen",
            "0",    "1600x1200x24", "-nolisten", "tcp",   "-noreset",        nullptr};
        ::execvp(argv[0], const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    write_end.reset();

    // The server writes its display number and a line end once it takes clients.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd p{read_end.get(), POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        char buffer[16];
        const ssize_t got = ready > 0 ? ::read(read_end.get(), buffer, sizeof buffer) : 0;
        if (got <= 0) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
            throw std::runtime_error("own X server did not start:\n" + Tail(log));
        }
        number.append(buffer, size_t(got));
    }
    number.pop_back();
    const std::string display = ":" + number;
    SetEnv("DISPLAY", display);
    SetEnv("XAUTHORITY", authority);
    return display;
}

}  // namespace platform::testing
