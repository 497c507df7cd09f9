#include "tools/instrument_sim/harness/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace instrument_sim {
namespace {

uint32_t BaudOf(speed_t s) {
    static const std::pair<speed_t, uint32_t> kRates[] = {
        {B50, 50},         {B75, 75},         {B110, 110},        {B134, 134},
        {B150, 150},       {B200, 200},       {B300, 300},        {B600, 600},
        {B1200, 1200},     {B1800, 1800},     {B2400, 2400},      {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},    {B57600, 57600},
        {B115200, 115200}, {B230400, 230400}, {B460800, 460800},  {B500000, 500000},
        {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000}};
    for (const auto& [constant, rate] : kRates)
        if (constant == s) return rate;
    return 0;
}

}  // namespace

PtyPair::PtyPair() {
    platform::UniqueFd m(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!m) {
        error_ = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[128];
    if (::grantpt(m.get()) != 0 || ::unlockpt(m.get()) != 0 ||
        ::ptsname_r(m.get(), name, sizeof name) != 0) {
        error_ = std::string("cannot unlock the pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    platform::UniqueFd s(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!s) {
        error_ = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return;
    }
    // Raw from the start: a fresh pty echoes, which would send the instrument's bytes back.
    termios tio{};
    if (::tcgetattr(s.get(), &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(s.get(), TCSANOW, &tio);
    }
    ::fcntl(m.get(), F_SETFL, ::fcntl(m.get(), F_GETFL) | O_NONBLOCK);
    master_ = std::move(m);
    slave_keeper_ = std::move(s);
    slave_path_ = name;
}

MasterLine PtyPair::Line() const {
    MasterLine line;
    termios tio{};
    if (!master_ || ::tcgetattr(master_.get(), &tio) != 0) return line;
    line.baud = BaudOf(::cfgetospeed(&tio));
    line.two_stop_bits = (tio.c_cflag & CSTOPB) != 0;
    line.parity_check = (tio.c_iflag & INPCK) != 0;
    line.parity_odd = (tio.c_cflag & PARODD) != 0;
    return line;
}

bool PtyPair::SlaveOpenElsewhere() const {
    if (slave_path_.empty()) return false;
    namespace fs = std::filesystem;
    const std::string own_pid = std::to_string(::getpid());
    const std::string keeper = std::to_string(slave_keeper_.get());
    std::error_code ec;
    for (const auto& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code fd_ec;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", fd_ec)) {
            std::error_code link_ec;
            const fs::path target = fs::read_symlink(fd.path(), link_ec);
            if (link_ec || target != slave_path_) continue;
            if (pid == own_pid && fd.path().filename() == keeper) continue;
            // Once hung up, the number is free: another process's terminal may carry it now.
            if (hung_up_ && pid != own_pid) continue;
            return true;
        }
    }
    return false;
}

size_t PtyPair::PendingForPc() const {
    int n = 0;
    if (!slave_keeper_ || ::ioctl(slave_keeper_.get(), FIONREAD, &n) != 0 || n < 0) return 0;
    return size_t(n);
}

size_t PtyPair::PendingFromPc() const {
    if (!master_) return 0;
    // What the PC wrote reaches the master's queue by the kernel's buffer work, a moment later
    // on a loaded machine; FIONREAD does not see it yet, a poll waits for that work first.
    pollfd p{master_.get(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return 0;
    int n = 0;
    if (::ioctl(master_.get(), FIONREAD, &n) != 0 || n < 0) return 0;
    return size_t(n);
}

void PtyPair::HangUp() {
    // The keeper first: once the PC sees the hang-up, no descriptor of the pair holds its side.
    slave_keeper_.reset();
    master_.reset();
    hung_up_ = true;
}

}  // namespace instrument_sim
