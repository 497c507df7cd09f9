#pragma once
// A file opened for binary reading, reopenable by the reader that uses it (the package
// description reader closes an ini file to read it as a profile and opens it again).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include "platform/unique_fd.h"

namespace ulmar {

class InputFile {
public:
    InputFile() = default;
    explicit InputFile(const std::string& path) { Open(path); }

    bool Open(const std::string& path);
    void Close() { file_.reset(); }
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::string& Path() const { return path_; }

    // Reads up to `size` bytes; returns the count read.
    size_t Read(void* buffer, size_t size);
    // Reads exactly `size` bytes or fails.
    bool ReadExact(void* buffer, size_t size) { return Read(buffer, size) == size; }
    bool Seek(int64_t offset);
    // The read position; -1 when no file is open.
    int64_t Position() const;
    int64_t Length() const;

private:
    platform::UniqueFile file_;
    std::string path_;
};

}  // namespace ulmar
