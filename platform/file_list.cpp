/*
 * Lists the files of one folder whose names fit a wildcard pattern, in a single pass made by the
 * constructor. Build cuts the pattern at its last slash, opens the folder, filters the names
 * through the matcher and has statx fill in a record for those that pass. The name and path lists
 * are then derived from the finished entries, so one index means the same file in all three.
 */
#include "platform/file_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstring>
#include <memory>

#include "platform/unique_dir.h"

namespace platform {
namespace {

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// '*' and '?' with ASCII case ignored; a star takes the shortest run first and grows on a
// mismatch, which finds every match of a pattern with several stars.
bool Glob(std::string_view pattern, std::string_view name) {
    // With pattern "*ab" and name "aab" the star first takes nothing; 'b' then fails against the
    // second 'a', so the star takes one character and "ab" matches the rest.
    size_t p = 0, n = 0;
    size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        // Tested before the literal compare, because a Linux name may itself contain '*'.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

int64_t Nanoseconds(int64_t seconds, int64_t nanoseconds) {
    return seconds * 1000000000 + nanoseconds;
}

// Fills `data` from the entry `name` of the open folder; false for a folder or an entry that
// is gone (or a link that leads nowhere).
bool Describe(int dir_fd, const char* name, CFindData& data) {
    struct statx stx {};
    // Symbolic links are followed: a link to a file gets the target's size and times, and a link
    // to a folder is dropped below.
    if (::statx(dir_fd, name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return false;
    if (S_ISDIR(stx.stx_mode)) return false;
    uint32_t attributes = 0;
    if (!(stx.stx_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (name[0] == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
    data.dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    data.ftLastWriteTime = Nanoseconds(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    data.ftLastAccessTime = Nanoseconds(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    data.ftCreationTime = (stx.stx_mask & STATX_BTIME)
                              ? Nanoseconds(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec)
                              : data.ftLastWriteTime;
    // A file of 5 GiB (0x140000000 bytes) gives high 1 and low 0x40000000.
    data.nFileSizeHigh = uint32_t(stx.stx_size >> 32);
    data.nFileSizeLow = uint32_t(stx.stx_size);
    // Build passes a zeroed record, so leaving out the array's last byte keeps the name
    // terminated.
    std::strncpy(data.cFileName, name, sizeof data.cFileName - 1);
    return true;
}

}  // namespace

bool MatchesFilePattern(std::string_view pattern, std::string_view name) {
    if (Glob(pattern, name)) return true;
    // "NAME.*" also takes "NAME" without any extension.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
           Glob(pattern.substr(0, pattern.size() - 2), name);
}

CFindData::~CFindData() = default;

CFileList::CFileList(const char* pattern) : m_strPattern(pattern ? pattern : "") {
    Build();
}

CFileList::~CFileList() = default;

const CFindData* CFileList::GetAt(int index) const {
    if (index < 0 || size_t(index) >= m_entries.size()) return nullptr;
    return &m_entries[size_t(index)];
}

int CFileList::GetCount() const {
    return int(m_entries.size());
}

void CFileList::Build() {
    const size_t slash = m_strPattern.rfind('/');
    if (slash == std::string::npos) return;
    const std::string folder = m_strPattern.substr(0, slash + 1);
    const std::string_view pattern = std::string_view(m_strPattern).substr(slash + 1);
    const UniqueDir dir = OpenDir(folder);
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!MatchesFilePattern(pattern, entry->d_name)) continue;
        CFindData data;
        // This also drops "." and "..", which readdir returns, since both are folders.
        if (!Describe(::dirfd(dir.get()), entry->d_name, data)) continue;
        data.m_strPath = folder + entry->d_name;
        m_entries.push_back(std::move(data));
    }
    for (const CFindData& entry : m_entries) {
        m_names.emplace_back(entry.cFileName);
        m_paths.push_back(entry.m_strPath);
    }
}

}  // namespace platform
