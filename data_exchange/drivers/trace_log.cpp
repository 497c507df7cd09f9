/*
 * Formats trace lines and appends them to a file that Open has checked and emptied. WriteTraceLog
 * reaches the installed log through one atomic pointer, so callers need no log object of their
 * own.
 */
#include "data_exchange/drivers/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/paths.h"

namespace travan {

namespace {

// Not owned: the log must outlive its last writer.
std::atomic<const TraceLog*> g_log{nullptr};

}  // namespace

std::string TraceLine(const char* tag, std::string_view text, int ticks) {
    const std::string_view tag_text = tag ? std::string_view(tag) : std::string_view();
    if (tag_text.size() + text.size() > kTraceLineMaxText) return kTraceLineTooLong;
    std::string line;
    line.reserve(tag_text.size() + text.size() + 32);
    // The trimming that follows stops at the "[" at the latest, so it never reaches the tag.
    line.append(tag_text).append(": [").append(text);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    line.append("] T: ").append(std::to_string(ticks)).append("\r\n");
    return line;
}

void TraceLog::Open(int log_switch, const std::string& folder) {
    switch_ = log_switch;
    fd_.reset();
    path_.clear();
    if (log_switch != 1 || folder.empty()) return;
    path_ = platform::JoinPath(folder, kTraceLogFileName);
    // A fixed name in a shared folder: never follow a link planted there, never truncate
    // anything but a plain file of our own, never write into a file another user can read.
    platform::UniqueFd fd(::open(
        path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // The checks use the open descriptor, and emptying comes last; O_TRUNC would empty a foreign
    // file before its owner is known.
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::ftruncate(fd.get(), 0) != 0)
        return;
    fd_ = std::move(fd);
}

bool TraceLog::Write(const char* tag, const char* text) const {
    if (switch_ != 1 || !fd_ || !text) return false;
    const std::string line = TraceLine(tag, text, static_cast<int>(platform::GetTickCount()));
    ssize_t written;
    do {
        written = ::write(fd_.get(), line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    // A partial write counts as failed and is not continued, since another writer's line could
    // come between.
    return written == static_cast<ssize_t>(line.size());
}

void SetTraceLog(const TraceLog* log) {
    g_log.store(log);
}

bool WriteTraceLog(const char* tag, const char* text) {
    // Loaded once, so the null check and the call see the same log.
    const TraceLog* log = g_log.load();
    return log && log->Write(tag, text);
}

}  // namespace travan
