#include "outside/usb_connection/pordex.h"

#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "platform/serial_port.h"

namespace {

// The one connection of the process.
struct Connection {
    std::mutex mutex;
    platform::SerialPort port;
};

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

constexpr const char* kPortName = "USB";
// A write that the far end does not take within this time returns with what went out, so the
// caller's own time limit decides.
constexpr uint32_t kWriteSliceMs = 250;

// An empty read cannot tell "nothing pending" from "the device went away": a hung-up tty reads
// as empty too. Ask poll without waiting.
bool HungUp(const platform::SerialPort& port) {
    pollfd p{port.NativeHandle(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

int GetPordexStatus() {
    Connection& c = TheConnection();
    std::lock_guard lock(c.mutex);
    if (c.port.IsOpen()) return 1;
    const std::string device = platform::DeviceForPort(kPortName);
    return !device.empty() && ::access(device.c_str(), R_OK | W_OK) == 0 ? 1 : 0;
}

int CreatePordexConnection() {
    Connection& c = TheConnection();
    std::lock_guard lock(c.mutex);
    if (c.port.IsOpen()) return 1;
    if (!c.port.Open(kPortName)) return 0;
    platform::SerialLineSettings line;
    line.baud = 115200;
    c.port.SetLine(line);
    platform::SerialTimeouts t;
    t.read_interval_ms = platform::SerialTimeouts::kMax;  // reads return at once
    t.write_total_constant_ms = kWriteSliceMs;
    c.port.SetTimeouts(t);
    c.port.Purge(true, true);
    return 1;
}

int DeletePordexConnection() {
    Connection& c = TheConnection();
    std::lock_guard lock(c.mutex);
    c.port.Close();
    return 1;
}

int WritePordexDataPackage(const void* data, int count, int* written) {
    if (written) *written = 0;
    if (!data || count < 0) return 0;
    Connection& c = TheConnection();
    std::lock_guard lock(c.mutex);
    if (!c.port.IsOpen()) return 0;
    if (count == 0) return 1;
    const long n = c.port.Write(data, static_cast<size_t>(count));
    if (n < 0) return 0;
    if (written) *written = static_cast<int>(n);
    return 1;
}

int ReadPordexDataPackage(void* buffer, int capacity, int* read) {
    if (read) *read = 0;
    if (!buffer || capacity < 0) return 0;
    Connection& c = TheConnection();
    std::lock_guard lock(c.mutex);
    if (!c.port.IsOpen()) return 0;
    if (capacity == 0) return 1;
    const long n = c.port.Read(buffer, static_cast<size_t>(capacity));
    if (n < 0 || (n == 0 && HungUp(c.port))) return 0;
    if (read) *read = static_cast<int>(n);
    return 1;
}

int WaitPordexData(int timeout_ms) {
    Connection& c = TheConnection();
    // Holds the connection while waiting, so a close from another thread waits for it: keep
    // the waits short.
    std::lock_guard lock(c.mutex);
    if (!c.port.IsOpen()) return 0;
    return c.port.WaitReadable(timeout_ms < 0 ? 0 : uint32_t(timeout_ms)) ? 1 : 0;
}
