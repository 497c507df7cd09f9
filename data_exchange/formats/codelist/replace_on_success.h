#pragma once
// A file built beside its destination under a temporary name and renamed over the destination
// only when the whole import worked, so a failed import leaves the user's file as it was.
#include <string>

class ReplaceOnSuccess {
public:
    // Makes the temporary file ("." + destination name + "." + random) in the destination's
    // folder; ok() is false when that fails.
    explicit ReplaceOnSuccess(const std::string& destination);
    ~ReplaceOnSuccess();
    ReplaceOnSuccess(const ReplaceOnSuccess&) = delete;
    ReplaceOnSuccess& operator=(const ReplaceOnSuccess&) = delete;

    bool ok() const { return !temp_.empty(); }
    const std::string& tempPath() const { return temp_; }
    // Renames the temporary file over the destination; false (and the destination untouched)
    // when that fails.
    bool Commit();

private:
    std::string destination_;
    std::string temp_;
    bool committed_ = false;
};
