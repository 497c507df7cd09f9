#pragma once
// File and folder routines of the project operations: making a folder path, telling whether
// files of a pattern are in use, counting the files of a pattern, and opening a file with the
// access, disposition, flags and sharing of the Windows call. Patterns follow CFileList
// (platform/file_list.h). Truth values are 32-bit, nonzero = TRUE.
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

// TRUE when the folder exists at the end, made with every missing folder above it. A path
// without '/' gives FALSE; so does one whose last part is something other than a folder.
int32_t CreateFolderPath(const char* path);

// TRUE when some file matching the pattern is locked: an flock, a record lock (fcntl, also the
// open-file kind) or a lease, held by another process or by this one through a descriptor of
// its own, as the kernel lists them in /proc/locks. The probe does not even open the files
// (closing a descriptor would drop this process's own record locks on them). FALSE for a NULL
// or empty pattern and for one that matches nothing; TRUE when the kernel's lock list cannot
// be read, so nothing is taken for free that might not be.
int32_t AreFilesInUse(const char* pattern);

// The number of files matching the pattern (0 for NULL).
int32_t CountFiles(const char* pattern);

// Access, creation disposition, flags and sharing of OpenFileRaw.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;
constexpr uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
constexpr uint32_t FILE_SHARE_READ = 0x1;
constexpr uint32_t FILE_SHARE_WRITE = 0x2;

// A file opened by OpenFileRaw. It closes the file when it goes, and removes it first when it
// was opened with FILE_FLAG_DELETE_ON_CLOSE.
class RawFile {
public:
    RawFile() = default;
    RawFile(RawFile&& other) noexcept;
    RawFile& operator=(RawFile&& other) noexcept;
    ~RawFile();

    bool valid() const { return static_cast<bool>(fd_); }
    int fd() const { return fd_.get(); }
    int error() const { return error_; }  // errno of a failed open, else 0

private:
    friend RawFile OpenFileRaw(const char*, uint32_t, uint32_t, uint32_t, uint32_t);
    void Remove();

    platform::UniqueFd fd_;
    std::string delete_on_close_;
    int error_ = 0;
};

// Opens or creates `name`. A share mode of 0 takes the file exclusively (an flock that fails
// at once, with EWOULDBLOCK, while another holder has one); a file is truncated only after
// that. Attributes in `flags` are ignored.
RawFile OpenFileRaw(const char* name, uint32_t access, uint32_t disposition, uint32_t flags,
                    uint32_t share);
