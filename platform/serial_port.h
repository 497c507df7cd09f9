#pragma once
// A serial port "COMn" over a Linux serial device. The port map `ports.ini` in the Windows
// folder (section "Ports", keys "COM1".."COM255" and "USB", each a device path) names the
// device; without it COM1..COM4 are /dev/ttyS0..3 and the USB adapters (/dev/ttyUSB*, then
// /dev/ttyACM*) follow as COM5 and up.
//
// The Windows read time-outs (interval, total multiplier, total constant) are kept by this class
// with deadlines, since termios cannot express them. Every wait is a poll through the clock in
// force (platform/deadline.h), never a spin, so a test's clock bounds it too.
// On a pseudo-terminal only what it can carry is applied (baud, stop bits, INPCK, PARODD);
// data bits and parity framing are skipped without reporting a refusal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/deadline.h"
#include "platform/export.h"
#include "platform/unique_fd.h"

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OnePointFive, Two };  // 1.5 becomes 2 on Linux

struct SerialLineSettings {
    uint32_t baud = 9600;
    uint8_t data_bits = 8;
    Parity parity = Parity::None;
    StopBits stop_bits = StopBits::One;
    bool parity_check = false;  // INPCK
};

// What a wait for input found (`SerialPort::WaitForInput`).
enum class InputWait { Readable, Quiet, HungUp };

// The Windows COMMTIMEOUTS fields that the suite sets.
struct SerialTimeouts {
    static constexpr uint32_t kMax = 0xFFFFFFFFu;
    uint32_t read_interval_ms = 0;
    uint32_t read_total_multiplier_ms = 0;
    uint32_t read_total_constant_ms = 0;
    uint32_t write_total_multiplier_ms = 0;
    uint32_t write_total_constant_ms = 0;
};

// The device path mapped to a port name ("COM3", "USB"); empty when unmapped.
PLATFORM_API std::string DeviceForPort(std::string_view port_name);
// Every port name that ports.ini (or the default map) names, in order COM1.., then "USB".
PLATFORM_API std::vector<std::string> MappedPortNames();

class PLATFORM_API SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;

    // Opens a port by name ("COM3", "USB") or a device path ("/dev/pts/4"), exclusively: a port
    // that another process holds fails to open. `error` says why.
    bool Open(std::string_view port_or_device, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return bool(fd_); }
    const std::string& Device() const { return device_; }
    bool IsPseudoTerminal() const { return is_pty_; }

    bool SetLine(const SerialLineSettings& settings);
    SerialLineSettings Line() const { return line_; }
    void SetTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }
    const SerialTimeouts& Timeouts() const { return timeouts_; }

    // Reads up to `size` bytes under the time-outs, as ReadFile does: returns the count read
    // (0 on time-out), -1 on a device error or when the line has hung up with nothing read
    // (also for a read that returns at once, so an empty line is told from a gone one).
    long Read(void* buffer, size_t size);
    // Writes all bytes (under the write time-outs); returns the count written, -1 on error.
    long Write(const void* buffer, size_t size);
    long Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Takes what is queued, at most `size` bytes, in one read(2) and without waiting: the count,
    // 0 when nothing is queued (or the line has hung up), -1 on a device error (also a
    // pseudo-terminal whose far end closed). For a reader that waits with WaitForInput between
    // reads, so that a wake costs one poll and one read, not a look at the queue first.
    long ReadQueued(void* buffer, size_t size);
    // Waits in one poll(2) until a byte can be read or the line goes away, at most until
    // `deadline`: Readable, Quiet when the deadline passed, HungUp when the line has gone with
    // nothing left to read (as HungUp() tells it).
    InputWait WaitForInput(const Deadline& deadline) const;
    // Bytes queued for reading (FIONREAD).
    size_t QueuedInput() const;
    bool Purge(bool input, bool output);
    // Waits until a byte can be read, at most `timeout_ms`.
    bool WaitReadable(uint32_t timeout_ms) const;
    // Whether the line has gone away (the device was unplugged, the far end of a
    // pseudo-terminal closed) and nothing is left to read; a closed port counts as hung up.
    // Does not wait.
    bool HungUp() const;
    int NativeHandle() const { return fd_.get(); }

private:
    UniqueFd fd_;
    bool is_pty_ = false;
    std::string device_;
    SerialLineSettings line_;
    SerialTimeouts timeouts_;
};

}  // namespace platform
