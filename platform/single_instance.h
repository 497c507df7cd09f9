#pragma once
// A named mutex that marks a running instance: a lock file in the runtime folder held with
// flock. The lock disappears with the process, so a crash never leaves a stale instance.
// Beside it, a per-user record of the first instance's window ("registers a window class"):
// the guard of a second instance looks it up to raise that window.
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/file_lock.h"

namespace platform {

class PLATFORM_API NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Why the last Create returned false.
    enum class Failure {
        None,           // the last Create succeeded (or none was made)
        HeldElsewhere,  // another holder has it, as CreateMutex with ERROR_ALREADY_EXISTS
        CannotCreate,   // the lock file could not be made: SystemError() says why
    };

    // Creates the mutex of that name. Returns false when another holder has it already or it
    // cannot be made; LastFailure() tells the two apart.
    bool Create(std::string_view name);
    Failure LastFailure() const { return failure_; }
    int SystemError() const { return errno_; }  // errno of a CannotCreate, else 0
    void Release();
    bool Held() const { return lock_.Held(); }
    const std::string& Name() const { return name_; }

private:
    bool Fail(Failure failure, int error);

    FileLock lock_;
    std::string name_;
    Failure failure_ = Failure::None;
    int errno_ = 0;
};

// The window registered under a class name by the instance that holds its mutex.
struct RegisteredWindow {
    long pid = 0;
    unsigned long window_id = 0;  // an X11 window id, 0 when the program shows none (yet)
};
// Registers the class name for this process (and later its window id). False on failure.
PLATFORM_API bool RegisterWindowClass(std::string_view class_name, unsigned long window_id = 0);
// The record of a live process registered under that class name, if any.
PLATFORM_API std::optional<RegisteredWindow> FindWindowClass(std::string_view class_name);

}  // namespace platform
