#include "settings/serial_port_util.h"

#include <algorithm>
#include <vector>

#include "platform/c_locale.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "settings/af_ini.h"
#include "settings/af_ini_detail.h"

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
// The ports a PC has built in, offered whether or not a device answers there yet.
constexpr int kStandardPorts = 4;

// The number of a "COMn" name (1 to 255), else 0.
int ComNumber(std::string_view name) {
    if (name.size() < 4 || platform::ToUpperAscii(name.substr(0, 3)) != "COM") return 0;
    const std::string_view digits = name.substr(3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const auto n = platform::ParseInt(digits);
    return n && *n >= 1 && *n <= 255 ? int(*n) : 0;
}

// Opens and closes the port exclusively; false when that fails.
bool CanOpen(std::string_view name) {
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix)
        name.remove_prefix(kDevicePrefix.size());
    // Only port names and device paths name a device; any other text (such as "USB") does not.
    if (!ComNumber(name) && (name.empty() || name.front() != '/')) return false;
    platform::SerialPort port;
    return port.Open(name);
}

// The port names of the slots that have an instrument, so that a port the port map no longer
// names keeps its registration.
std::vector<std::string> RegisteredPortNames() {
    std::vector<std::string> names;
    if (!CAfIni::Initialize()) return names;
    for (unsigned slot = 1; slot <= selvane::detail::kMaxSlots; ++slot) {
        std::string port, type;
        if (!CAfIni::getProfileString(CAfIni::COM_SECTION, selvane::detail::Key("Portname", slot),
                                      CAfIni::EMPTYSTR, port))
            break;
        CAfIni::getProfileString(CAfIni::COM_SECTION, selvane::detail::Key(CAfIni::COMKEY, slot),
                                 CAfIni::EMPTYSTR, type);
        if (!type.empty()) names.push_back(port);
    }
    return names;
}

std::vector<PortListEntry>& PortList() {
    static std::vector<PortListEntry> list;
    return list;
}

}  // namespace

int CSerialPortUtil::IsOpen(const std::string& port_name) {
    return CanOpen(port_name) ? 0 : 1;
}

int EnumComPorts(const PortListEntry** entries, int refresh) {
    auto& list = PortList();
    if (list.capacity() == 0) list.reserve(4);
    if (refresh) {
        list.clear();
        list.shrink_to_fit();
        list.reserve(4);
    }
    if (list.empty()) {
        // Listed whether a device is there or not: an instrument is registered before it is
        // plugged in, and opening an absent port fails at connect time with its own message.
        std::vector<int> numbers;
        for (int n = 1; n <= kStandardPorts; ++n) numbers.push_back(n);
        for (const auto& name : platform::MappedPortNames())
            if (const int n = ComNumber(name)) numbers.push_back(n);
        for (const auto& name : RegisteredPortNames())
            if (const int n = ComNumber(name)) numbers.push_back(n);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (const int n : numbers) {
            const std::string name = platform::CFormat("COM%d", n);
            list.push_back({n > 9 ? std::string(kDevicePrefix) + name : name, 1});
        }
        list.push_back({"USB", 1});
    }
    if (entries) *entries = list.data();
    return static_cast<int>(list.size());
}
