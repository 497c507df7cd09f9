#include "data_exchange/app/core/port_list.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/serial_port.h"
#include "platform/unique_fd.h"

namespace travan {

namespace {

constexpr int kMaxComPort = 255;

PortList& ProcessPortList() {
    static PortList list;
    return list;
}

// "COM3" gives 3; anything else 0.
int ComNumber(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return 0;
    char* end = nullptr;
    const long n = std::strtol(name.c_str() + 3, &end, 10);
    return *end == '\0' && n >= 1 && n <= kMaxComPort ? int(n) : 0;
}

// Whether the device opens for reading and writing, not shared, as the port class opens it. The
// line is left exactly as it is: a probe must not change the settings of a port that another
// program uses without a lock (a serial console), as opening through the port class would.
bool OpensExclusively(const std::string& device) {
    if (device.empty()) return false;
    // Another holder's TIOCEXCL refuses the open itself (EBUSY); its flock refuses the lock.
    const platform::UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return fd && ::isatty(fd.get()) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

PortList ProbePorts() {
    PortList ports;
    // The port map names the devices in ascending port order; unmapped ports have no device.
    for (const std::string& name : platform::MappedPortNames()) {
        if (ComNumber(name) == 0) continue;
        if (PortOpensExclusively(name)) ports.push_back(name);  // closed again at once
    }
    ports.push_back("USB");
    return ports;
}

bool PortOpensExclusively(const std::string& port_name) {
    return OpensExclusively(platform::DeviceForPort(port_name));
}

int BuildPortList(const PortList** list, bool refresh) {
    PortList& ports = ProcessPortList();
    if (ports.empty() || refresh) ports = ProbePorts();
    if (list) *list = &ports;
    return int(ports.size());
}

}  // namespace travan
