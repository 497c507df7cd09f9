#include "tools/instrument_sim/harness/instrument_runner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace instrument_sim {

InstrumentRunner::InstrumentRunner(PtyPair& pty, Instrument& instrument, int idle_tick_ms)
    : pty_(pty), instrument_(instrument), idle_tick_ms_(idle_tick_ms > 0 ? idle_tick_ms : 20) {}

InstrumentRunner::~InstrumentRunner() {
    Stop();
}

bool InstrumentRunner::Start() {
    if (thread_.joinable()) return true;
    if (!pty_.Ok()) return false;
    wake_fd_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_fd_) return false;
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void InstrumentRunner::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_.get(), &one, sizeof one);
    thread_.join();
    wake_fd_.reset();
}

void InstrumentRunner::Send(std::string_view bytes) {
    WriteAll(bytes);
}

void InstrumentRunner::WriteAll(std::string_view bytes) {
    if (bytes.empty()) return;
    std::lock_guard lock(write_mutex_);
    size_t done = 0;
    while (done < bytes.size() && !stop_) {
        const ssize_t n = ::write(pty_.MasterFd(), bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        // The PC has not read yet: wait until there is room (or we are told to stop).
        pollfd p[2] = {{pty_.MasterFd(), POLLOUT, 0}, {wake_fd_.get(), POLLIN, 0}};
        ::poll(p, wake_fd_ ? 2 : 1, idle_tick_ms_);
    }
    recorder_.Record(Direction::ToPc, bytes.substr(0, done));
}

void InstrumentRunner::Loop() {
    char buf[4096];
    bool hang_up = false;
    while (!stop_ && !hang_up) {
        pollfd p[2] = {{pty_.MasterFd(), POLLIN, 0}, {wake_fd_.get(), POLLIN, 0}};
        const int r = ::poll(p, 2, idle_tick_ms_);
        if (stop_) break;
        if (r == 0) {
            WriteAll(instrument_.OnIdle(pty_.Line()));
            hang_up = instrument_.HangUpNow();
            continue;
        }
        if (r < 0) continue;
        if (!(p[0].revents & POLLIN)) {
            // A hang-up without data (cannot happen while the pair holds its slave): pause
            // for a tick instead of spinning on it.
            if (p[0].revents) ::poll(&p[1], 1, idle_tick_ms_);
            continue;
        }
        const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
        if (n <= 0) continue;
        const std::string_view got(buf, size_t(n));
        recorder_.Record(Direction::FromPc, got);
        WriteAll(instrument_.OnBytes(got, pty_.Line()));
        hang_up = instrument_.HangUpNow();
    }
    if (!hang_up) return;
    // What went out reaches the PC before the line drops, as on a wire: wait (a few seconds at
    // most) until the PC has read it. The tty hands written bytes to the PC's side a moment
    // later, so the queue must stay empty for two ticks in a row.
    int empty_ticks = 0;
    for (int i = 0; i < 2000 / idle_tick_ms_ && !stop_ && empty_ticks < 2; ++i) {
        pollfd w{wake_fd_.get(), POLLIN, 0};
        ::poll(&w, 1, idle_tick_ms_);
        empty_ticks = pty_.PendingForPc() == 0 ? empty_ticks + 1 : 0;
    }
    pty_.HangUp();
}

}  // namespace instrument_sim
