#include "alignment_editor/link/stakeout_link.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "alignment_editor/link/packages.h"
#include "platform/clock.h"
#include "platform/event.h"

namespace dorvek {
namespace {

constexpr std::string_view kProbe = "%K7Q,5003:\r\n";
constexpr int kProbeReads = 50;
constexpr int kProbeBufferSize = 128;
constexpr uint32_t kProbeWaitMs = 100;
constexpr uint32_t kCycleSleepMs = 50;
// The nice value of the link thread: the lowest of the normal scheduling class.
constexpr int kLowestPriority = 19;

void ToStandardOutput(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// One probe read: the text received, up to its first NUL; nullopt when the read failed.
std::optional<std::string> ProbeRead(LinkIo& io) {
    std::array<char, kProbeBufferSize> buffer{};
    int count = 0;
    if (!io.ReadDataPackage(buffer.data(), int(buffer.size()), &count)) return std::nullopt;
    const size_t n = size_t(std::clamp(count, 0, int(buffer.size())));
    const std::string_view got(buffer.data(), n);
    return std::string(got.substr(0, got.find('\0')));
}

}  // namespace

StakeoutLink::StakeoutLink() : StakeoutLink(UsbLinkIo()) {}

StakeoutLink::StakeoutLink(LinkIo& io) : io_(io) {}

StakeoutLink::~StakeoutLink() {
    if (IsConnected()) {
        CloseLink();
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

int StakeoutLink::OpenLink(const std::function<void(LinkMessage)>& show) {
    auto tell = [&](LinkMessage m) {
        if (show) show(m);
    };
    // A thread of an earlier opening ends before a new one starts.
    connected_ = 0;
    if (thread_.joinable()) thread_.join();
    // A new connection is a new stream: a partial record or request of an earlier one must not
    // begin the first record of this one.
    {
        std::lock_guard lock(session_mutex_);
        session_.receive_buffer.clear();
        session_.request.clear();
        session_.scanned = 0;
    }

    if (!io_.GetStatus()) return 0;
    if (!io_.CreateConnection()) {
        connected_ = 0;
        io_.DeleteConnection();
        tell(LinkMessage::kCreateConnectionFailed);
        return 0;
    }

    if (!WritePackage(io_, kProbe.data(), kProbe.size()))
        ToStandardOutput(">Do WritePordexDataPackage Failed...\r\n");
    for (int i = 0; i < kProbeReads; ++i) {
        const auto reply = ProbeRead(io_);
        if (!reply) {
            ToStandardOutput(">Do ReadPordexDataPackage Failed...\r\n");
            break;
        }
        if (!reply->empty()) {
            tell(LinkMessage::kPortOpened);
            // The rest of a reply line that came in pieces would otherwise begin the first
            // received record: read on to its line end, or until the line goes quiet.
            std::string piece = *reply;
            size_t line_end = piece.find('\n');
            while (line_end == std::string::npos && ++i < kProbeReads) {
                platform::Sleep(kProbeWaitMs);
                const auto more = ProbeRead(io_);
                if (!more || more->empty()) break;
                piece = *more;
                line_end = piece.find('\n');
            }
            // What came after the reply's line end is the instrument's first data: kept.
            if (line_end != std::string::npos) {
                std::lock_guard lock(session_mutex_);
                session_.receive_buffer = piece.substr(line_end + 1);
            }
            break;
        }
        platform::Sleep(kProbeWaitMs);
    }

    connected_ = 1;
    auto started = std::make_shared<platform::Event>(platform::Event::Reset::Manual);
    try {
        thread_ = std::thread([this, started] {
            // Lowest priority and the id are in place before the first step, as a thread made
            // suspended and resumed would have them.
            const pid_t tid = ::gettid();
            ::setpriority(PRIO_PROCESS, id_t(tid), kLowestPriority);
            thread_id_ = uint32_t(tid);
            started->Set();
            Run();
        });
    } catch (const std::system_error&) {
        connected_ = 0;
        tell(LinkMessage::kCreateThreadFailed);
        io_.DeleteConnection();
        return 0;
    }
    started->Wait(platform::Event::kInfinite);
    return 1;
}

int StakeoutLink::CloseLink() {
    connected_ = 0;
    // The thread ends within one slice of its waits; the connection goes only after it.
    if (thread_.joinable()) thread_.join();
    // No direction until the form chooses one again: a thread of the next opening would
    // otherwise start uploading or downloading before the form sets the flags.
    receive_ = 0;
    send_ = 0;
    return io_.DeleteConnection();
}

void StakeoutLink::SetListener(LinkListener* listener) {
    std::lock_guard lock(listener_mutex_);
    listener_ = listener;
}

void StakeoutLink::SetMarker(std::string marker) {
    std::lock_guard lock(session_mutex_);
    session_.marker = std::move(marker);
    session_.scanned = 0;
}

std::string StakeoutLink::Marker() const {
    std::lock_guard lock(session_mutex_);
    return session_.marker;
}

void StakeoutLink::ClearReceiveBuffer() {
    std::lock_guard lock(session_mutex_);
    session_.receive_buffer.clear();
    session_.scanned = 0;
}

std::string StakeoutLink::ReceiveBuffer() const {
    std::lock_guard lock(session_mutex_);
    return session_.receive_buffer;
}

void StakeoutLink::SetSendList(std::vector<std::string> lines) {
    std::lock_guard lock(session_mutex_);
    session_.send_list = std::move(lines);
}

void StakeoutLink::StartSending() {
    {
        std::lock_guard lock(session_mutex_);
        session_.send_index = 0;
    }
    send_ = 1;
}

int StakeoutLink::SendIndex() const {
    std::lock_guard lock(session_mutex_);
    return session_.send_index;
}

void StakeoutLink::Run() {
    while (connected_.load()) {
        StepReport report;
        if (receive_.load())
            report = DownloadStep(io_, session_, session_mutex_, &connected_);
        else if (send_.load())
            report = UploadStep(io_, session_, session_mutex_, &connected_);
        if (!report.entries.empty() || !report.log.empty()) {
            std::lock_guard lock(listener_mutex_);
            if (listener_) {
                for (const std::string& entry : report.entries) listener_->OnRecordReceived(entry);
                for (const std::string& text : report.log) listener_->OnLogAppend(text);
            }
        }
        PauseWhileRunning(kCycleSleepMs, &connected_);
    }
}

}  // namespace dorvek
