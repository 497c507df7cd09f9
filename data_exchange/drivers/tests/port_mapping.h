#pragma once
// A port name mapped in ports.ini to the device of a simulated instrument (a pseudo-terminal's
// far end) for the life of the object, so a driver's real port code opens it.
#include <optional>
#include <string>

#include "platform/profile.h"

namespace travan::testing {

class ScopedPortMapping {
public:
    ScopedPortMapping(std::string port, const std::string& device) : port_(std::move(port)) {
        ok_ = platform::WriteProfileString("ports.ini", "Ports", port_, device);
    }
    ~ScopedPortMapping() {
        platform::WriteProfileString("ports.ini", "Ports", port_, std::nullopt);
    }
    ScopedPortMapping(const ScopedPortMapping&) = delete;
    ScopedPortMapping& operator=(const ScopedPortMapping&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Port() const { return port_; }

private:
    std::string port_;
    bool ok_ = false;
};

}  // namespace travan::testing
