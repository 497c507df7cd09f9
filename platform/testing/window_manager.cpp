#include "platform/testing/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/files.h"

#include <X11/Xlib.h>

namespace platform::testing {

namespace {

// A loaded machine may take a while to start it, as it may the server.
constexpr auto kStart = std::chrono::seconds(60);

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

std::string Tail(const std::string& path) {
    const std::string text = ReadFile(path).value_or("");
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

std::string WantedWindowManager() {
    const char* want = ::getenv("SUITE_WINDOW_MANAGER");
    if (!want || !*want) return "openbox";
    if (std::string(want) == "none") return {};
    return want;
}

void StartWindowManager(const std::string& program, const std::string& folder) {
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) throw std::runtime_error("window manager: the X server does not answer");
    const Atom selection = XInternAtom(display.get(), "WM_S0", False);

    const std::string log = folder + "/window-manager.log";
    const pid_t parent = ::getpid();
    const pid_t manager = ::fork();
    if (manager < 0) throw std::runtime_error("window manager: fork failed");
    if (manager == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(127);
        // No session manager: the test process is the manager's whole session.
        const char* argv[] = {program.c_str(), "--sm-disable", nullptr};
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }

    // Owning the selection comes early in its start, and a window mapped before it takes
    // events is never framed (its map request is dropped): it is ready once a window of ours,
    // mapped again until then, has been framed (given WM_STATE).
    const Atom wm_state = XInternAtom(display.get(), "WM_STATE", False);
    const Window probe =
        XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 10, 10, 0, 0, 0);
    int tries = 0;
    const auto managed = [&] {
        if (XGetSelectionOwner(display.get(), selection) == 0) return false;
        if (tries++ % 10 == 0) XMapWindow(display.get(), probe);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display.get(), probe, wm_state, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) XFree(data);
        return type != 0;
    };
    const auto end = std::chrono::steady_clock::now() + kStart;
    while (!managed()) {
        int status = 0;
        if (::waitpid(manager, &status, WNOHANG) == manager ||
            std::chrono::steady_clock::now() > end) {
            ::kill(manager, SIGKILL);
            ::waitpid(manager, nullptr, 0);
            throw std::runtime_error("window manager " + program + " did not start:\n" + Tail(log));
        }
        ::usleep(20000);
    }
    XDestroyWindow(display.get(), probe);
    XSync(display.get(), False);
}

}  // namespace platform::testing
