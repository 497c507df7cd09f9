#pragma once
// Owners of a file descriptor and of a stdio stream: each closes its handle when it goes, so
// no early return leaks one. Close() is there for writers, whose close can fail.
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and tells whether the close succeeded (a write error can show only here).
    bool Close() {
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_ = -1;
};

class UniqueFile {
public:
    UniqueFile() = default;
    explicit UniqueFile(std::FILE* file) noexcept : file_(file) {}
    ~UniqueFile() { reset(); }
    UniqueFile(UniqueFile&& other) noexcept : file_(other.release()) {}
    UniqueFile& operator=(UniqueFile&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }
    std::FILE* release() { return std::exchange(file_, nullptr); }
    void reset(std::FILE* file = nullptr) {
        if (file_) std::fclose(file_);
        file_ = file;
    }
    // Flushes and closes now; false when buffered data could not be written.
    bool Close() {
        std::FILE* file = release();
        return !file || std::fclose(file) == 0;
    }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace platform
