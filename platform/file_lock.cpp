/*
 * Opens or creates a lock file and takes an exclusive flock on it, waiting or not, and returns an
 * object that tells how that went.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

FileLock FileLock::Acquire(const std::string& path, int mode) {
    return Take(path, mode, true);
}

FileLock FileLock::TryAcquire(const std::string& path, int mode) {
    return Take(path, mode, false);
}

FileLock FileLock::Take(const std::string& path, int mode, bool wait) {
    FileLock lock;
    // O_NOFOLLOW: a link planted at the lock's name must not make us create a file elsewhere.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!fd) {
        lock.error_ = errno;
        return lock;
    }
    int r;
    // Only an interrupted call is repeated; with LOCK_NB a busy lock fails at once with
    // EWOULDBLOCK.
    while ((r = ::flock(fd.get(), wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        lock.error_ = errno;
        if (lock.error_ == EWOULDBLOCK) lock.status_ = Status::HeldElsewhere;
        return lock;
    }
    // The failure paths never get here: their descriptor closes on return and Held() stays false.
    lock.fd_ = std::move(fd);
    lock.status_ = Status::Held;
    return lock;
}

}  // namespace platform
