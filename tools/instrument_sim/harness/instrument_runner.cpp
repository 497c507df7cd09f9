#include "tools/instrument_sim/harness/instrument_runner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace instrument_sim {
namespace {

// A far moment that still leaves room for arithmetic.
constexpr std::chrono::hours kFarAway(24 * 365);
// How many bytes of a paced answer the PC gets at a time before its last byte, as a serial
// port's receive buffer hands them on at its trigger level.
constexpr int64_t kBurstBytes = 14;

timespec ToTimespec(std::chrono::nanoseconds d) {
    if (d.count() < 0) d = std::chrono::nanoseconds(0);
    timespec t{};
    t.tv_sec = time_t(d.count() / 1000000000);
    t.tv_nsec = long(d.count() % 1000000000);
    return t;
}

}  // namespace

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
    loop_ended_ = false;
    last_activity_ = Steady::now();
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

void InstrumentRunner::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_.get(), &one, sizeof one);
}

void InstrumentRunner::Send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (std::this_thread::get_id() == loop_thread_) {
        // From the instrument's own handler: ahead of the answer it is making.
        QueueForPc(std::string(bytes), Steady::now());
        return;
    }
    Inject(std::string(bytes));
}

// Empty, it queues nothing: the wait only marks the loop's turn.
void InstrumentRunner::Flush() {
    Inject({});
}

void InstrumentRunner::Inject(std::string bytes) {
    std::unique_lock lock(out_mutex_);
    injected_.push_back(std::move(bytes));
    const uint64_t mine = ++injected_count_;
    if (!thread_.joinable() || loop_ended_) return;  // they go once the runner starts
    Wake();
    written_.wait(lock, [&] { return injected_done_ >= mine || loop_ended_; });
}

void InstrumentRunner::CutAt(uint64_t byte, LineCut how) {
    {
        std::lock_guard lock(fault_mutex_);
        cut_at_ = byte;
        cut_how_ = how;
    }
    if (thread_.joinable()) Wake();
}

void InstrumentRunner::Restore() {
    std::lock_guard lock(fault_mutex_);
    if (cut_off_) return;
    // What the PC sent into the silence is lost, even where this runner's thread had not yet
    // read it (on a loaded machine) before the cable went back in.
    char buf[4096];
    for (pollfd p{pty_.MasterFd(), POLLIN, 0}; ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);)
        if (::read(pty_.MasterFd(), buf, sizeof buf) <= 0) break;
    cut_at_ = UINT64_MAX;
    cut_done_ = false;
    silent_ = false;
}

void InstrumentRunner::AtByte(uint64_t byte, std::function<void()> hook) {
    {
        std::lock_guard lock(fault_mutex_);
        hook_at_ = byte;
        hook_ = std::move(hook);
    }
    if (thread_.joinable()) Wake();
}

size_t InstrumentRunner::Allowed(size_t count) const {
    if (Dead()) return 0;
    std::lock_guard lock(fault_mutex_);
    if (cut_at_ == UINT64_MAX) return count;
    const uint64_t before = crossed_;
    return size_t(std::min<uint64_t>(count, cut_at_ > before ? cut_at_ - before : 0));
}

void InstrumentRunner::Crossed(size_t count) {
    std::function<void()> hook;
    {
        std::lock_guard lock(fault_mutex_);
        crossed_ += count;
        if (crossed_ >= hook_at_ && hook_) {
            hook = std::move(hook_);
            hook_ = nullptr;
            hook_at_ = UINT64_MAX;
        }
        if (crossed_ >= cut_at_ && !cut_done_) {
            cut_done_ = true;
            if (cut_how_ == LineCut::HangUp)
                cut_off_ = true;
            else
                silent_ = true;
        }
    }
    if (hook) hook();
}

void InstrumentRunner::QueueForPc(std::string bytes, Steady::time_point now) {
    if (bytes.empty() || Dead() || closing_) return;  // the line carries nothing more
    Outbound out;
    out.byte_time =
        pacing_.on ? ByteTime(pty_.Line(), pacing_.data_bits) : std::chrono::nanoseconds(0);
    out.start = std::max(now, to_pc_free_);
    to_pc_free_ = out.start + out.byte_time * int64_t(bytes.size());
    out.bytes = std::move(bytes);
    std::lock_guard lock(out_mutex_);
    outbound_.push_back(std::move(out));
}

bool InstrumentRunner::WriteDue(Steady::time_point now) {
    std::lock_guard lock(out_mutex_);
    while (!outbound_.empty()) {
        if (Dead()) {
            outbound_.clear();
            break;
        }
        Outbound& out = outbound_.front();
        size_t due = out.bytes.size() - out.done;
        if (out.byte_time.count() > 0) {
            const int64_t arrived = (now - out.start) / out.byte_time;
            due = size_t(std::clamp<int64_t>(arrived - int64_t(out.done), 0, int64_t(due)));
        }
        if (due == 0) break;
        // The cut decides how far the bytes get.
        const size_t allowed = Allowed(due);
        size_t written = 0;
        while (written < allowed) {
            const ssize_t n =
                ::write(pty_.MasterFd(), out.bytes.data() + out.done + written, allowed - written);
            if (n > 0) {
                written += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;  // full (EAGAIN): the rest waits for room
        }
        recorder_.Record(Direction::ToPc, std::string_view(out.bytes).substr(out.done, written));
        out.done += written;
        Crossed(written);
        if (written < allowed) return false;
        if (out.done < out.bytes.size() && !Dead()) break;  // the rest is not due yet
        outbound_.pop_front();
    }
    return true;
}

InstrumentRunner::Steady::time_point InstrumentRunner::NextOutboundDue() const {
    std::lock_guard lock(out_mutex_);
    if (outbound_.empty()) return Steady::now() + kFarAway;
    const Outbound& out = outbound_.front();
    if (out.byte_time.count() == 0) return out.start;
    // Bytes go out a few at a time, and the last byte of an answer exactly when it has
    // arrived; never one before its time.
    const int64_t next =
        std::min<int64_t>(int64_t(out.done) + kBurstBytes, int64_t(out.bytes.size()));
    return out.start + out.byte_time * next;
}

bool InstrumentRunner::TookAllFromPc() const {
    if (!Running() || LineGone()) return true;
    // Unread first, then the flag: bytes read after the first look were flagged before.
    if (pty_.PendingFromPc() > 0) return false;
    return !taking_;
}

void InstrumentRunner::ReadFromPc() {
    taking_ = true;
    TakeFromPc();
    taking_ = false;
}

void InstrumentRunner::TakeFromPc() {
    char buf[4096];
    const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
    if (n <= 0) return;
    const auto now = Steady::now();
    last_activity_ = now;
    if (Dead() || closing_) return;  // lost on the cut line, or unheard by a leaving instrument
    std::string bytes(buf, size_t(n));
    if (!pacing_.on) {
        DeliverToInstrument(bytes, now, pty_.Line());
        return;
    }
    // The bytes left the PC about now; they arrive one byte time apart behind what is still on
    // its way.
    // They carry the settings they left at: the PC may change its port before they arrive.
    const MasterLine line = pty_.Line();
    const auto byte_time = ByteTime(line, pacing_.data_bits);
    const auto start = std::max(now, from_pc_free_);
    from_pc_free_ = start + byte_time * int64_t(bytes.size());
    inbound_.push_back({from_pc_free_, line, std::move(bytes)});
}

void InstrumentRunner::DeliverToInstrument(std::string_view bytes, Steady::time_point arrived,
                                           const MasterLine& line) {
    const size_t allowed = Allowed(bytes.size());
    if (allowed == 0) return;
    const std::string_view got = bytes.substr(0, allowed);
    recorder_.Record(Direction::FromPc, got, arrived);
    Crossed(allowed);
    // The answer starts when the bytes arrived on the line, however late this thread woke.
    AnswerFromInstrument(instrument_.OnBytes(got, line), arrived);
}

void InstrumentRunner::AnswerFromInstrument(std::string bytes, Steady::time_point at) {
    QueueForPc(std::move(bytes), at);
    if (instrument_.HangUpNow()) closing_ = true;
}

void InstrumentRunner::Loop() {
    loop_thread_ = std::this_thread::get_id();
    // A paced byte is due every few tens of microseconds at the higher rates: wake on time.
    if (pacing_.on) ::prctl(PR_SET_TIMERSLACK, 1UL);
    const auto tick = std::chrono::milliseconds(idle_tick_ms_);
    while (!stop_) {
        // A cut or hook set at a count already reached takes effect now.
        Crossed(0);
        {
            std::unique_lock lock(out_mutex_);
            std::deque<std::string> injected;
            injected.swap(injected_);
            const uint64_t count = injected_count_;
            lock.unlock();
            for (std::string& bytes : injected) QueueForPc(std::move(bytes), Steady::now());
            if (!pacing_.on) WriteDue(Steady::now());
            lock.lock();
            injected_done_ = count;
            written_.notify_all();
        }
        auto now = Steady::now();
        while (!inbound_.empty() && inbound_.front().due <= now && !Dead()) {
            DeliverToInstrument(inbound_.front().bytes, inbound_.front().due,
                                inbound_.front().line);
            inbound_.pop_front();
        }
        if (Dead()) inbound_.clear();
        const bool room = WriteDue(now);
        const Steady::time_point next_out = NextOutboundDue();
        if (cut_off_) break;
        if (closing_ && next_out - now > kFarAway / 2) break;  // its last answer went
        // Sleep until the next byte falls due, input comes, or the line has been idle a tick.
        Steady::time_point wake = last_activity_ + tick;
        if (!inbound_.empty()) wake = std::min(wake, inbound_.front().due);
        if (room) wake = std::min(wake, next_out);
        now = Steady::now();
        const timespec timeout = ToTimespec(wake - now);
        pollfd p[2] = {{pty_.MasterFd(), short(POLLIN | (room ? 0 : POLLOUT)), 0},
                       {wake_fd_.get(), POLLIN, 0}};
        const int r = ::ppoll(p, 2, &timeout, nullptr);
        if (stop_) break;
        if (r < 0) continue;
        if (p[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t n = ::read(wake_fd_.get(), &count, sizeof count);
        }
        if (p[0].revents & POLLIN) {
            ReadFromPc();
            continue;
        }
        if (p[0].revents & ~(POLLIN | POLLOUT)) {
            // A hang-up without data (cannot happen while the pair holds its slave): pause
            // for a tick instead of spinning on it.
            pollfd w{wake_fd_.get(), POLLIN, 0};
            ::poll(&w, 1, idle_tick_ms_);
            continue;
        }
        now = Steady::now();
        if (now - last_activity_ >= tick && inbound_.empty()) {
            last_activity_ = now;
            AnswerFromInstrument(instrument_.OnIdle(pty_.Line()), now);
        }
    }
    {
        // Bytes a Send still waits for are lost with the line.
        std::lock_guard lock(out_mutex_);
        injected_.clear();
        injected_done_ = injected_count_;
        loop_ended_ = true;
        written_.notify_all();
    }
    if ((cut_off_ || closing_) && !stop_) FinishHangUp();
}

void InstrumentRunner::FinishHangUp() {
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
