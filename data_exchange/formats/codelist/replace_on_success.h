#pragma once
// A file built beside its destination and renamed over it only when the whole import worked,
// so a failed import leaves the user's file as it was. The file is built under its own name in
// a fresh private folder (mkdtemp) in the destination's folder, so the database inside carries
// the name it will have.
#include <string>

class ReplaceOnSuccess {
public:
    // `innerName`: the file name to build under (the destination's own name, as the database
    // library names its files). ok() is false when the folder cannot be made.
    ReplaceOnSuccess(const std::string& destination, const std::string& innerName);
    ~ReplaceOnSuccess();
    ReplaceOnSuccess(const ReplaceOnSuccess&) = delete;
    ReplaceOnSuccess& operator=(const ReplaceOnSuccess&) = delete;

    bool ok() const { return !folder_.empty(); }
    const std::string& tempFolder() const { return folder_; }
    const std::string& tempPath() const { return temp_; }
    // Renames the built file over the destination; false (and the destination untouched) when
    // that fails.
    bool Commit();

private:
    std::string destination_;
    std::string folder_;
    std::string temp_;
};
