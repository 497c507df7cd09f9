#pragma once
// The optional trace log "TravanLogFile.txt" of the serial drivers: one line per call, written
// from the user-interface thread and the drivers' worker threads alike. No lock is taken: each
// line is built in a buffer of its own and goes out with one write on a file opened for
// appending, so lines of concurrent writers never mix.
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace travan {

inline constexpr char kTraceLogFileName[] = "TravanLogFile.txt";
// Tag and text longer than this together give kTraceLineTooLong in place of the line.
inline constexpr size_t kTraceLineMaxText = 1000;
inline constexpr char kTraceLineTooLong[] = "*** line to long ***\r\n";

// "<tag>: [<text>" without its trailing CR and LF characters, then "] T: <ticks>\r\n"; the
// replacement line when tag and text are too long together. A null tag counts as empty.
std::string TraceLine(const char* tag, std::string_view text, int ticks);

class TraceLog {
public:
    TraceLog() = default;
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Switch 1 creates the log in `folder` anew (an existing log is emptied); any other switch
    // leaves the log off. A log that cannot be created stays off without a message. A symbolic
    // link, anything but a plain file, or another user's file in its place is not followed or
    // written.
    void Open(int log_switch, const std::string& folder);
    bool IsOpen() const { return bool(fd_); }
    int Switch() const { return switch_; }
    const std::string& Path() const { return path_; }

    // Appends one line; false when the log is off, has no file, `text` is null or the write
    // failed. Safe from any thread once Open has returned.
    bool Write(const char* tag, const char* text) const;

private:
    int switch_ = 0;
    std::string path_;
    platform::UniqueFd fd_;
};

// The running program's log, installed at start-up (null: none).
void SetTraceLog(const TraceLog* log);
// Appends one line to the running program's log (TraceLog::Write); false without one.
bool WriteTraceLog(const char* tag, const char* text);

}  // namespace travan
