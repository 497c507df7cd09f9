/*
 * Maps port names such as COM3 to Linux device paths and drives the chosen tty with Windows-like
 * semantics. Open resolves the name through PortMap, takes the device exclusively and puts it in
 * raw, non-blocking mode; SetLine then applies speed and framing. Since the descriptor does not
 * block, Read and Write try the system call first and do their waiting in PollUntil, against
 * deadlines built from timeouts_. An empty read looks the same on a quiet line and on one that has
 * gone, so poll flags and QueuedInput together tell them apart.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/c_locale.h"
#include "platform/deadline.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr const char* kPortMapFile = "ports.ini";
constexpr const char* kPortMapSection = "Ports";
constexpr int kMaxComPort = 255;

// "COM7" (any case) -> 7; 0 when the name is not a COM port name.
int ComNumber(std::string_view name) {
    if (name.size() < 4 || !EqualsNoCase(name.substr(0, 3), "COM")) return 0;
    int n = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow n: "COM256" goes 2,
        // 25, 256 and stops there.
        if (n > kMaxComPort) return 0;
    }
    return n;
}

// Devices named prefix + number in /dev, in numeric order.
std::vector<std::string> NumberedDevices(const char* prefix) {
    // Sorting on the parsed number puts ttyUSB2 before ttyUSB10, which sorting the names would
    // not. When /dev cannot be opened the list is empty.
    std::vector<std::pair<long long, std::string>> found;
    const size_t len = std::strlen(prefix);
    if (DIR* dir = ::opendir("/dev")) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name.size() <= len || name.substr(0, len) != prefix) continue;
            const auto number = ParseInt(name.substr(len));
            if (number && *number >= 0) found.emplace_back(*number, "/dev/" + std::string(name));
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

// The port map in force: ports.ini when it exists, else the built-in default.
std::map<int, std::string> PortMap(std::string* usb_device) {
    std::map<int, std::string> map;
    usb_device->clear();
    const std::string path = ResolveInWindowsDir(kPortMapFile);
    if (FileExists(path)) {
        // An existing file replaces the defaults altogether: names it leaves out stay unmapped,
        // and the built-in COM1 to COM4 are not added.
        for (const auto& [key, value] : GetProfileSection(path, kPortMapSection)) {
            const std::string device(Trim(value));
            if (device.empty()) continue;
            if (EqualsNoCase(Trim(key), "USB")) {
                if (usb_device->empty()) *usb_device = device;
            } else if (const int n = ComNumber(Trim(key)); n > 0) {
                map.emplace(n, device);  // the first entry of a name wins, as in a profile
            }
        }
        return map;
    }
    for (int i = 0; i < 4; ++i) map.emplace(i + 1, "/dev/ttyS" + std::to_string(i));
    // With ttyUSB0, ttyUSB2 and ttyACM0 present, they become COM5, COM6 and COM7. Numbers follow
    // the devices found, so unplugging ttyUSB0 moves the others down by one.
    int next = 5;
    const auto acm = NumberedDevices("ttyACM");
    for (const char* prefix : {"ttyUSB", "ttyACM"})
        for (auto& device : NumberedDevices(prefix))
            if (next <= kMaxComPort) map.emplace(next++, std::move(device));
    // Instruments with USB show up as CDC-ACM devices.
    if (!acm.empty()) *usb_device = acm.front();
    return map;
}

bool BaudConstant(uint32_t baud, speed_t* out) {
    static const std::pair<uint32_t, speed_t> kRates[] = {
        {50, B50},         {75, B75},         {110, B110},        {134, B134},
        {150, B150},       {200, B200},       {300, B300},        {600, B600},
        {1200, B1200},     {1800, B1800},     {2400, B2400},      {4800, B4800},
        {9600, B9600},     {19200, B19200},   {38400, B38400},    {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800},  {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
    for (const auto& [rate, constant] : kRates)
        if (rate == baud) {
            *out = constant;
            return true;
        }
    return false;
}

// Unix 98 pseudo-terminal slaves have majors 136..143.
bool IsPtySlave(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::string DeviceForPort(std::string_view port_name) {
    std::string usb;
    const auto map = PortMap(&usb);
    const std::string_view name = Trim(port_name);
    if (EqualsNoCase(name, "USB")) return usb;
    const int n = ComNumber(name);
    // A name that is not a COM port gives n = 0, and PortMap stores no key below 1, so the lookup
    // misses and the result is empty.
    const auto it = map.find(n);
    return it == map.end() ? std::string() : it->second;
}

std::vector<std::string> MappedPortNames() {
    std::string usb;
    const auto map = PortMap(&usb);
    std::vector<std::string> names;
    // Names are built from the map's integer keys, so COM2 comes before COM10, and a "com03" entry
    // is listed as COM3.
    for (const auto& entry : map) names.push_back("COM" + std::to_string(entry.first));
    if (!usb.empty()) names.push_back("USB");
    return names;
}

SerialPort::~SerialPort() {
    Close();
}

SerialPort::SerialPort(SerialPort&& other) noexcept {
    *this = std::move(other);
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        // The port held so far is closed first, which clears its exclusive flag; merely
        // overwriting fd_ would skip that step.
        Close();
        fd_ = std::move(other.fd_);
        is_pty_ = std::exchange(other.is_pty_, false);
        device_ = std::move(other.device_);
        line_ = other.line_;
        timeouts_ = other.timeouts_;
    }
    return *this;
}

bool SerialPort::Open(std::string_view port_or_device, std::string* error) {
    // A port already held is given up before the new one is tried, so after a failed Open the
    // object is closed, not back on the old device.
    Close();
    const std::string_view name = Trim(port_or_device);
    std::string device;
    if (name.find('/') != std::string_view::npos) {
        device = std::string(name);
    } else {
        device = DeviceForPort(name);
        if (device.empty()) {
            SetError(error, "port " + std::string(name) + " is not mapped to a device (" +
                                ResolveInWindowsDir(kPortMapFile) + ")");
            return false;
        }
    }
    const std::string who = device == name ? device : std::string(name) + " (" + device + ")";

    // O_NONBLOCK keeps the open from waiting for a carrier and leaves later waiting to poll;
    // O_NOCTTY keeps the device from becoming the process's controlling terminal.
    UniqueFd owned(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!owned) {
        const int err = errno;
        SetError(error, err == EBUSY ? who + " is in use by another program"
                                     : "cannot open " + who + ": " + std::strerror(err));
        return false;
    }
    const int fd = owned.get();
    if (!::isatty(fd)) {
        SetError(error, who + " is not a serial device");
        return false;
    }
    // flock keeps out cooperating openers that TIOCEXCL lets through (a privileged process).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        SetError(error, who + " is in use by another program");
        return false;
    }
    ::ioctl(fd, TIOCEXCL);

    // A Windows port is always raw: no echo, no line editing, no translation of bytes.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::ioctl(fd, TIOCNXCL);
        SetError(error, "cannot read the line settings of " + who + ": " + std::strerror(err));
        return false;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read returns at once even when nothing is queued, so 0 bytes does not by
    // itself mean the line has ended.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &tio);

    // Members change only after the checks above have passed. Open does not apply line_, so
    // SetLine has to follow for a particular speed or framing.
    fd_ = std::move(owned);
    is_pty_ = IsPtySlave(fd);
    device_ = device;
    return true;
}

void SerialPort::Close() {
    if (!fd_) return;
    // The exclusive flag belongs to the tty, which can outlive this descriptor (a pty whose
    // master stays open): clear it so that the port can be opened again.
    ::ioctl(fd_.get(), TIOCNXCL);
    fd_.reset();
    is_pty_ = false;
    device_.clear();
}

bool SerialPort::SetLine(const SerialLineSettings& settings) {
    if (!fd_) return false;
    speed_t speed;
    if (!BaudConstant(settings.baud, &speed)) return false;
    // This range also guards the kSizes index below, where 5 to 8 bits become 0 to 3.
    if (settings.data_bits < 5 || settings.data_bits > 8) return false;
    termios tio{};
    if (::tcgetattr(fd_.get(), &tio) != 0) return false;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    tio.c_cflag &= ~(CSTOPB | PARODD);
    if (settings.stop_bits != StopBits::One) tio.c_cflag |= CSTOPB;
    // Together with CMSPAR, PARODD selects mark parity (parity bit 1); CMSPAR without it gives
    // space parity (parity bit 0).
    const bool odd = settings.parity == Parity::Odd || settings.parity == Parity::Mark;
    if (odd) tio.c_cflag |= PARODD;
    tio.c_iflag &= ~INPCK;
    if (settings.parity_check) tio.c_iflag |= INPCK;
    if (!is_pty_) {
        // A pseudo-terminal carries no framing and refuses these; elsewhere they are set.
        static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        tio.c_cflag &= ~(CSIZE | PARENB | CMSPAR);
        tio.c_cflag |= kSizes[settings.data_bits - 5];
        if (settings.parity != Parity::None) tio.c_cflag |= PARENB;
        if (settings.parity == Parity::Mark || settings.parity == Parity::Space)
            tio.c_cflag |= CMSPAR;
    }
    if (::tcsetattr(fd_.get(), TCSANOW, &tio) != 0) return false;
    line_ = settings;
    return true;
}

long SerialPort::Read(void* buffer, size_t size) {
    if (!fd_) return -1;
    if (size == 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    const SerialTimeouts& t = timeouts_;
    constexpr uint32_t kMax = SerialTimeouts::kMax;

    // MAXDWORD interval: return at once with what is queued, or (with a total time-out) with
    // the first bytes that arrive before that time-out.
    const bool return_on_first = t.read_interval_ms == kMax;
    Deadline total = Deadline::Never();
    if (return_on_first) {
        // A constant of 0 or kMax gives a deadline of zero length: one read attempt, then return.
        // With 500, the read waits up to 500 ms for its first bytes.
        const bool constant = t.read_total_constant_ms != 0 && t.read_total_constant_ms != kMax;
        total = Deadline(constant ? t.read_total_constant_ms : 0);
    } else {
        const uint64_t multiplier =
            t.read_total_multiplier_ms == kMax ? 0 : t.read_total_multiplier_ms;
        // Computed in 64 bits, so the product does not wrap at 32. For 100 bytes, a multiplier of
        // 2 and a constant of 50 allow 250 ms; a sum of 0 means no total limit.
        const uint64_t total_ms = multiplier * size + t.read_total_constant_ms;
        if (total_ms > 0) total = Deadline(total_ms);
    }
    const bool use_interval = !return_on_first && t.read_interval_ms > 0;

    size_t got = 0;
    Deadline interval = Deadline::Never();  // runs from the last byte that came
    bool hung_up = false;
    for (;;) {
        // Reading comes before the deadline check, so bytes already queued are delivered even when
        // the time allowed is zero.
        const ssize_t n = ::read(fd_.get(), out + got, size - got);
        if (n > 0) {
            got += size_t(n);
            if (got == size || return_on_first) return long(got);
            // Each arrival restarts the gap timer. Before the first byte it is not running, so
            // that wait is bounded by the total alone.
            if (use_interval) interval = Deadline(t.read_interval_ms);
            continue;
        }
        // A hung-up line reads as empty and polls as ready: the line went away.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || hung_up)
            return got > 0 ? long(got) : -1;

        // Without a deadline the read waits until the buffer is full.
        const Deadline deadline = total.EarlierOf(interval);
        // Only an empty result is checked for a hang-up; with bytes in hand the count is returned
        // and the loss is left to a later call.
        if (deadline.Expired()) return got == 0 && HungUp() ? -1 : long(got);
        pollfd p{fd_.get(), POLLIN, 0};
        const int r = PollUntil(p, deadline);
        if (r < 0) return got > 0 ? long(got) : -1;
        // Does not return yet: the loop goes on reading until the queue is empty, so bytes that
        // arrived before the hang-up are still delivered.
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up = true;
    }
}

long SerialPort::Write(const void* buffer, size_t size) {
    if (!fd_) return -1;
    const auto* in = static_cast<const unsigned char*>(buffer);
    const uint64_t total =
        uint64_t(timeouts_.write_total_multiplier_ms) * size + timeouts_.write_total_constant_ms;
    // For 50 bytes, a multiplier of 1 and a constant of 100 allow 150 ms for the whole call, not
    // for each chunk; a sum of 0 waits without limit.
    const Deadline deadline = total > 0 ? Deadline(total) : Deadline::Never();
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_.get(), in + done, size - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? long(done) : -1;
        // A time-out is not an error: the caller gets a short count, possibly 0, and must compare
        // it with size.
        if (deadline.Expired()) return long(done);
        pollfd p{fd_.get(), POLLOUT, 0};
        const int r = PollUntil(p, deadline);
        if (r < 0) return done > 0 ? long(done) : -1;
        if (r > 0 && !(p.revents & POLLOUT) && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return done > 0 ? long(done) : -1;
    }
    return long(done);
}

long SerialPort::ReadQueued(void* buffer, size_t size) {
    if (!fd_) return -1;
    if (size == 0) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, size);
        if (n >= 0) return long(n);
        if (errno == EAGAIN) return 0;
        if (errno != EINTR) return -1;
    }
}

InputWait SerialPort::WaitForInput(const Deadline& deadline) const {
    if (!fd_) return InputWait::HungUp;
    pollfd p{fd_.get(), POLLIN, 0};
    if (PollUntil(p, deadline) <= 0) return InputWait::Quiet;
    // A hung-up line polls as ready: what it still holds is read first.
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) && QueuedInput() == 0)
        return InputWait::HungUp;
    return InputWait::Readable;
}

size_t SerialPort::QueuedInput() const {
    if (!fd_) return 0;
    int n = 0;
    // Failure counts as an empty queue, so HungUp and WaitForInput take a device that no longer
    // answers as gone once poll has flagged it.
    if (::ioctl(fd_.get(), FIONREAD, &n) != 0 || n < 0) return 0;
    return size_t(n);
}

bool SerialPort::Purge(bool input, bool output) {
    if (!fd_) return false;
    if (!input && !output) return true;
    const int what = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
    return ::tcflush(fd_.get(), what) == 0;
}

bool SerialPort::WaitReadable(uint32_t timeout_ms) const {
    if (!fd_) return false;
    if (QueuedInput() > 0) return true;
    pollfd p{fd_.get(), POLLIN, 0};
    return PollUntil(p, Deadline(timeout_ms)) > 0 && (p.revents & POLLIN) != 0;
}

bool SerialPort::HungUp() const {
    if (!fd_) return true;
    pollfd p{fd_.get(), POLLIN, 0};
    // A zero time-out makes this a snapshot, and a poll that fails or reports nothing counts as
    // not hung up.
    if (::poll(&p, 1, 0) <= 0) return false;
    if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    return QueuedInput() == 0;
}

}  // namespace platform
