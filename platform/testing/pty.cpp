/*
 * Opens a pseudo-terminal pair, and forks a child that holds a device open. Two pipes join parent
 * and child: a byte on the first tells whether the open succeeded, and closing the second ends the
 * child.
 */
#include "platform/testing/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/serial_port.h"

namespace platform::testing {

Pty::Pty() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    char name[128];
    if (master_ && ::grantpt(master_.get()) == 0 && ::unlockpt(master_.get()) == 0 &&
        ::ptsname_r(master_.get(), name, sizeof name) == 0)
        slave_ = name;
}

PortHolder::PortHolder(const std::string& device) {
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        platform::SerialPort port;
        const char ok = port.Open(device) ? '1' : '0';
        [[maybe_unused]] const auto written = ::write(ready[1], &ok, 1);
        char c;
        // Nothing is written to this pipe: read returns 0 once no write end is open, hence the
        // child's close of its own copy above.
        while (::read(release[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    const UniqueFd ready_end(ready[0]);
    ::close(ready[1]);
    ::close(release[0]);
    release_.reset(release[1]);
    char ok = '0';
    held_ = pid_ > 0 && ::read(ready_end.get(), &ok, 1) == 1 && ok == '1';
}

void PortHolder::Release() {
    // The close must come before waitpid, which would otherwise wait for a child still blocked in
    // its read.
    release_.reset();
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    held_ = false;
}

}  // namespace platform::testing
