/*
 * Opens a download's PC file in one of three modes and later keeps or undoes what was written.
 * Open records the mode, path, old length and replacement file, and Finish reads them to choose
 * the way back. The caller holds the file handle between the two calls.
 */
#include "data_exchange/drivers/download_target.h"

#include <filesystem>
#include <system_error>

namespace travan {

namespace fs = std::filesystem;

DownloadTarget::~DownloadTarget() {
    platform::UniqueFile none;
    if (open_) Finish(false, none);
}

bool DownloadTarget::Open(const std::string& path, Mode mode, platform::UniqueFile& file) {
    if (open_) return false;
    std::error_code error;
    std::FILE* opened = nullptr;
    uint64_t old_length = 0;
    std::unique_ptr<platform::ReplaceOnSuccess> aside;
    switch (mode) {
        case Mode::Create:
            // The "x" makes fopen fail on an existing file, so the removal in Finish can only hit
            // a file created here.
            opened = std::fopen(path.c_str(), "wbx");
            break;
        case Mode::Overwrite:
            aside = std::make_unique<platform::ReplaceOnSuccess>(path);
            if (aside->ok()) opened = std::fopen(aside->tempPath().c_str(), "wb");
            break;
        case Mode::Append:
            old_length = fs::file_size(path, error);
            if (!error) opened = std::fopen(path.c_str(), "ab");
            break;
    }
    // Members are set only below this point, so a failed Open leaves the object unopened and
    // `file` untouched.
    if (!opened) return false;
    file.reset(opened);
    path_ = path;
    mode_ = mode;
    old_length_ = old_length;
    aside_ = std::move(aside);
    open_ = true;
    return true;
}

bool DownloadTarget::Finish(bool success, platform::UniqueFile& file) {
    if (!open_) return success;
    // Cleared first, so a second Finish or the destructor does not undo a finished download.
    open_ = false;
    const bool closed = file.Close();
    std::error_code error;
    // A failed close counts as a failed download, even when the caller reports success.
    bool kept = success && closed;
    switch (mode_) {
        case Mode::Create:
            if (!kept) fs::remove(path_, error);
            break;
        case Mode::Overwrite:
            if (kept) kept = aside_->Commit();
            aside_.reset();  // an uncommitted file goes with it
            break;
        case Mode::Append:
            // With 1000 bytes before and 300 appended, a failure cuts the file back to 1000.
            if (!kept) fs::resize_file(path_, old_length_, error);
            break;
    }
    return kept;
}

}  // namespace travan
