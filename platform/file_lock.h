#pragma once
// An exclusive flock on a lock file, held while the object lives: serialises a
// read-modify-write among threads and processes. The lock goes with the descriptor, so a crash
// never leaves it behind. The lock file stays when released: unlinking it would let two
// holders lock different files.
#include <string>

#include "platform/export.h"
#include "platform/unique_fd.h"

namespace platform {

class PLATFORM_API FileLock {
public:
    enum class Status {
        Held,           // this object holds the lock
        HeldElsewhere,  // a try found it held by another descriptor
        Failed,         // the lock file could not be opened or locked: Error() says why
    };

    // Waits until the lock is free (a wait interrupted by a signal goes on waiting).
    static FileLock Acquire(const std::string& path, int mode = 0644);
    // Takes the lock only when it is free now.
    static FileLock TryAcquire(const std::string& path, int mode = 0644);

    FileLock() = default;
    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

    bool Held() const { return static_cast<bool>(fd_); }
    Status status() const { return status_; }  // how the take went
    int Error() const { return error_; }       // errno of a failure, else 0
    void Release() { fd_.reset(); }

private:
    static FileLock Take(const std::string& path, int mode, bool wait);

    UniqueFd fd_;
    Status status_ = Status::Failed;
    int error_ = 0;
};

}  // namespace platform
