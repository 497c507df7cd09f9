#pragma once
// File helpers: whole-file reads and atomic replacement, so a failed save never leaves a
// half-written file where the user's file was.
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/unique_fd.h"

namespace platform {

PLATFORM_API std::optional<std::string> ReadFile(const std::string& path);

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the old file is untouched, the temporary is removed, and `error` (when
// given) says why.
PLATFORM_API bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                                      std::string* error = nullptr);

// The same, piece by piece: the file is built in a temporary beside `path` (mkstemp) and
// renamed over it by Commit(). Until then, and whenever anything fails, `path` keeps what it
// had; a writer that goes uncommitted removes its temporary. The new file takes the mode of
// the one it replaces, else 0666 under the umask.
class PLATFORM_API AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool ok() const { return ok_; }  // false from the first failure on, and once committed
    bool Write(std::string_view bytes);
    // Flushes the file to disk and renames it over `path`; false (and `path` untouched) when
    // anything failed.
    bool Commit();
    const std::string& error() const { return error_; }  // why it failed

private:
    bool Fail(const std::string& what);

    std::string path_;
    std::string temp_;
    UniqueFd fd_;
    bool ok_ = false;
    std::string error_;
};

// Text-mode lines as a Windows program wrote them: every "\n" not already after "\r" gets one.
PLATFORM_API std::string ToCrLf(std::string_view text);

// A new empty file in `dir` (the temporary folder when empty) made with mkstemp; returns its
// path, or an empty string on failure.
PLATFORM_API std::string MakeTempFile(const std::string& prefix, const std::string& dir = {});

// A file built beside its destination and renamed over it only when the whole job worked, so
// a failure leaves the user's file as it was.
class PLATFORM_API ReplaceOnSuccess {
public:
    // A plain file: built in a hidden temporary file beside the destination (mkstemp), so a
    // crash leaves at most that one file. ok() is false when it cannot be made.
    explicit ReplaceOnSuccess(const std::string& destination);
    // A file that must carry its final name while it is built (a database library names its
    // files): built under `innerName` in a fresh private folder (mkdtemp) beside the
    // destination. ok() is false when the folder cannot be made.
    ReplaceOnSuccess(const std::string& destination, const std::string& innerName);
    ~ReplaceOnSuccess();
    ReplaceOnSuccess(const ReplaceOnSuccess&) = delete;
    ReplaceOnSuccess& operator=(const ReplaceOnSuccess&) = delete;

    bool ok() const { return !temp_.empty(); }
    // The private folder; empty for a plain file.
    const std::string& tempFolder() const { return folder_; }
    const std::string& tempPath() const { return temp_; }
    // Renames the built file over the destination; false (and the destination untouched) when
    // that fails.
    bool Commit();

private:
    std::string destination_;
    std::string folder_;
    std::string temp_;
    bool committed_ = false;
};

}  // namespace platform
