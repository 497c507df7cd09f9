#pragma once
// Pseudo-terminals for tests of serial ports: the code under test opens the slave as its device;
// a test that wants another program to hold a port starts a PortHolder on it.
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform::testing {

// A new pair; its master end stays open while the object lives. slave() is empty on failure.
class Pty {
public:
    Pty();
    const std::string& slave() const { return slave_; }
    int master() const { return master_.get(); }

private:
    UniqueFd master_;
    std::string slave_;
};

// Another process that holds `device` open exclusively through the port class, as a program
// using the port does, until Release() or the end of the object.
class PortHolder {
public:
    explicit PortHolder(const std::string& device);
    ~PortHolder() { Release(); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    bool Held() const { return held_; }
    void Release();

private:
    pid_t pid_ = -1;
    UniqueFd release_;
    bool held_ = false;
};

}  // namespace platform::testing
