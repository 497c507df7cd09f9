#include "data_exchange/app/core/port_list.h"

#include <cstdlib>

#include "platform/serial_port.h"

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

}  // namespace

PortList ProbePorts() {
    PortList ports;
    // The port map names the devices in ascending port order; unmapped ports have no device.
    for (const std::string& name : platform::MappedPortNames()) {
        if (ComNumber(name) == 0) continue;
        platform::SerialPort port;
        if (port.Open(name)) ports.push_back(name);  // closed again as `port` goes
    }
    ports.push_back("USB");
    return ports;
}

int BuildPortList(const PortList** list, bool refresh) {
    PortList& ports = ProcessPortList();
    if (ports.empty() || refresh) ports = ProbePorts();
    if (list) *list = &ports;
    return int(ports.size());
}

}  // namespace travan
