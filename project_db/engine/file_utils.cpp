#include "project_db/engine/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Full paths of the regular files of the pattern's folder whose names match its last part.
std::vector<std::string> Matching(const char* pattern) {
    std::vector<std::string> files;
    if (pattern == nullptr || *pattern == '\0') return files;
    const std::string text(pattern);
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    const std::string part = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string bare;  // "NAME" for "NAME.*"
    if (part.size() > 2 && part.compare(part.size() - 2, 2, ".*") == 0)
        bare = part.substr(0, part.size() - 2);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const bool match =
            ::fnmatch(part.c_str(), name.c_str(), FNM_CASEFOLD) == 0 ||
            (!bare.empty() && ::fnmatch(bare.c_str(), name.c_str(), FNM_CASEFOLD) == 0);
        if (!match) continue;
        const std::string path = (slash == std::string::npos ? "" : folder) + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files.push_back(path);
    }
    ::closedir(dir);
    return files;
}

// Another process holds a record lock (fcntl) or a whole-file lock (flock) on the file.
bool Locked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno != ENOENT;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!locked) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            locked = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return locked;
}

}  // namespace

int CreateFolderPath(const char* path) {
    if (path == nullptr || std::strlen(path) < 1) return 0;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error) ? 1 : 0;
}

int AreFilesInUse(const char* pattern) {
    for (const std::string& file : Matching(pattern))
        if (Locked(file)) return 1;
    return 0;
}

int CountFiles(const char* pattern) {
    return int(Matching(pattern).size());
}
