#include "project_db/engine/file_utils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "platform/file_list.h"
#include "platform/files.h"

namespace {

using FileId = std::tuple<unsigned, unsigned, unsigned long long>;  // major, minor, inode

FileId IdOf(const struct stat& st) {
    return {::major(st.st_dev), ::minor(st.st_dev), (unsigned long long)st.st_ino};
}

// The files someone holds a lock on, from the kernel's list: other processes, and this one
// through a descriptor of its own (a database it keeps open, say). A line reads
// "1: FLOCK  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"; a waiter's has "->" after the number.
std::optional<std::set<FileId>> LockedFiles() {
    const auto text = platform::ReadFile("/proc/locks");
    if (!text) return std::nullopt;
    std::set<FileId> locked;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pid, device;
        fields >> number >> type;
        if (type == "->") continue;  // waits for a lock, holds none
        fields >> mode >> access >> pid >> device;
        if (pid.empty()) continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream dev(device);
        dev >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode;
        if (dev.fail() || colon1 != ':' || colon2 != ':') continue;
        locked.insert({major, minor, inode});
    }
    return locked;
}

}  // namespace

int32_t CreateFolderPath(const char* path) {
    if (!path || !*path) return 0;
    const std::string folder(path);
    if (folder.find('/') == std::string::npos) return 0;
    // Every level above is made when missing; only the outcome counts.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0777);
    ::mkdir(folder.c_str(), 0777);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int32_t AreFilesInUse(const char* pattern) {
    if (!pattern || !*pattern) return 0;
    const platform::CFileList files(pattern);
    if (files.GetCount() == 0) return 0;
    const auto locked = LockedFiles();
    if (!locked) return 1;
    for (const std::string& path : files.GetPaths()) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && locked->count(IdOf(st))) return 1;
    }
    return 0;
}

int32_t CountFiles(const char* pattern) {
    if (!pattern) return 0;
    return platform::CFileList(pattern).GetCount();
}

RawFile::RawFile(RawFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      delete_on_close_(std::exchange(other.delete_on_close_, {})),
      error_(other.error_) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
    if (this != &other) {
        Remove();
        fd_ = std::move(other.fd_);
        delete_on_close_ = std::exchange(other.delete_on_close_, {});
        error_ = other.error_;
    }
    return *this;
}

RawFile::~RawFile() {
    Remove();
}

void RawFile::Remove() {
    // Removed only while the name still leads to this file: it may have been replaced.
    if (fd_ && !delete_on_close_.empty()) {
        struct stat mine {
        }, named{};
        if (::fstat(fd_.get(), &mine) == 0 && ::stat(delete_on_close_.c_str(), &named) == 0 &&
            IdOf(mine) == IdOf(named))
            ::unlink(delete_on_close_.c_str());
    }
    delete_on_close_.clear();
    fd_.reset();
}

RawFile OpenFileRaw(const char* name, uint32_t access, uint32_t disposition, uint32_t flags,
                    uint32_t share) {
    RawFile file;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    int open_flags = O_CLOEXEC | O_NOCTTY | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    bool truncate = false;
    switch (disposition) {
        case CREATE_NEW:
            open_flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            open_flags |= O_CREAT;
            truncate = true;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            open_flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            truncate = true;
            break;
        default:
            file.error_ = EINVAL;
            return file;
    }
    if (!name || !*name || (truncate && !write)) {
        file.error_ = name && *name ? EACCES : EINVAL;
        return file;
    }
    // Not blocking while it opens: a FIFO without a peer would hold the call for ever.
    platform::UniqueFd fd(::open(name, open_flags | O_NONBLOCK, 0666));
    if (!fd || ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        file.error_ = errno;
        return file;
    }
    // Taken before anything changes, so a file another holder has stays whole.
    if (share == 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        file.error_ = errno;
        return file;
    }
    if (truncate && ::ftruncate(fd.get(), 0) != 0) {
        file.error_ = errno;
        return file;
    }
    file.fd_ = std::move(fd);
    if (flags & FILE_FLAG_DELETE_ON_CLOSE) file.delete_on_close_ = name;
    return file;
}
