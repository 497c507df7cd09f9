#pragma once
// A fresh folder in the temporary folder for one test or one scope, removed with everything in
// it when the scope ends.
#include <string>
#include <string_view>

namespace platform::testing {

class ScopedTempDir {
public:
    // "<prefix>-XXXXXX" under $TMPDIR (else /tmp); throws std::system_error when it cannot be
    // made, so no test runs against a folder that is not there.
    explicit ScopedTempDir(std::string_view prefix = "suite-test");
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(std::string_view name) const;
    // Writes bytes to a file of the folder and returns its path; throws std::runtime_error when
    // the file cannot be written.
    std::string Write(std::string_view name, std::string_view bytes) const;

private:
    std::string path_;
};

// Removes a folder tree even where a test took away the owner's rights on a part of it.
void RemoveTree(const std::string& path);

}  // namespace platform::testing
