#pragma once
// A folder listing stream that closes on every path, and the two entries every listing skips.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace platform {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// `name` below the folder `parent_fd` (AT_FDCWD: an absolute or plain path), opened for
// listing; `flags` adds to O_RDONLY | O_DIRECTORY | O_CLOEXEC (O_NOFOLLOW: a link in its last
// component is not entered). Null when it cannot be opened.
inline UniqueDir OpenDirAt(int parent_fd, const char* name, int flags = 0) {
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) ::close(fd);
    return UniqueDir(dir);
}

inline UniqueDir OpenDir(const std::string& folder) {
    return OpenDirAt(AT_FDCWD, folder.c_str());
}

inline bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace platform
