#pragma once
// The PC file a download writes, kept so that a failed or cancelled download never
// costs the user data: a new file goes again, an appended one is cut back to its old length,
// and an overwritten one is written aside and replaces the old file only once complete.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/unique_fd.h"

namespace travan {

class DownloadTarget {
public:
    enum class Mode { Create, Overwrite, Append };

    DownloadTarget() = default;
    ~DownloadTarget();
    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;

    // Opens the file the worker writes into `file`; false (nothing changed) when it cannot.
    bool Open(const std::string& path, Mode mode, platform::UniqueFile& file);
    // Closes `file` and keeps (success) or undoes (failure) what the download wrote. False
    // when a complete download could not be put in place.
    bool Finish(bool success, platform::UniqueFile& file);
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    Mode mode_ = Mode::Create;
    uint64_t old_length_ = 0;
    std::unique_ptr<platform::ReplaceOnSuccess> aside_;
    bool open_ = false;
};

}  // namespace travan
