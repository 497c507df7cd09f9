#include "data_exchange/app/core/port_list.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/serial_port.h"
#include "platform/unique_fd.h"

namespace travan {

namespace {

constexpr int kMaxComPort = 255;
constexpr int kStandardPorts = 4;  // COM1 to COM4, which a PC has built in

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

PortList OfferedPorts() {
    std::vector<int> numbers;
    for (int n = 1; n <= kStandardPorts; ++n) numbers.push_back(n);
    for (const std::string& name : platform::MappedPortNames())
        if (const int n = ComNumber(name)) numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    PortList ports;
    for (const int n : numbers) ports.push_back("COM" + std::to_string(n));
    ports.push_back("USB");
    return ports;
}

bool PortOpensExclusively(const std::string& port_name) {
    return OpensExclusively(platform::DeviceForPort(port_name));
}

bool PortHasNoDevice(const std::string& port_name) {
    const std::string device = platform::DeviceForPort(port_name);
    if (device.empty()) return true;
    const int raw = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int err = raw < 0 ? errno : 0;
    const platform::UniqueFd fd(raw);
    return err == ENOENT || err == ENODEV || err == ENXIO;
}

int BuildPortList(const PortList** list, bool refresh) {
    PortList& ports = ProcessPortList();
    if (ports.empty() || refresh) ports = OfferedPorts();
    if (list) *list = &ports;
    return int(ports.size());
}

}  // namespace travan
