/*
 * Repeats a descriptor wait that a signal interrupted, recomputing the time left each round so
 * that interruptions do not restart the time-out.
 */
#include "platform/deadline.h"

#include <cerrno>

namespace platform {

int PollUntil(pollfd& fd, const Deadline& deadline) {
    for (;;) {
        const int r = CurrentClock().Poll(fd, deadline.PollMs());
        if (r >= 0 || errno != EINTR) return r;
        if (deadline.Expired()) return 0;
    }
}

}  // namespace platform
