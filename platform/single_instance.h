#pragma once
// A named mutex that marks a running instance: a lock file in the runtime folder held with
// flock. The lock disappears with the process, so a crash never leaves a stale instance.
// Beside it, a per-user record of the first instance's window ("registers a window class"):
// the guard of a second instance looks it up to raise that window.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // Creates the mutex of that name. Returns false when another process holds it already
    // (as CreateMutex with ERROR_ALREADY_EXISTS) or it cannot be made.
    bool Create(std::string_view name);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

// The window registered under a class name by the instance that holds its mutex.
struct RegisteredWindow {
    long pid = 0;
    unsigned long window_id = 0;  // an X11 window id, 0 when the program shows none (yet)
};
// Registers the class name for this process (and later its window id). False on failure.
bool RegisterWindowClass(std::string_view class_name, unsigned long window_id = 0);
// The record of a live process registered under that class name, if any.
std::optional<RegisteredWindow> FindWindowClass(std::string_view class_name);

}  // namespace platform
