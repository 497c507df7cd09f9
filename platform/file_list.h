#pragma once
// Directory lister: the files of one folder that match a wildcard pattern, listed once at
// construction. Patterns follow the Windows file search: '*' and '?' in the last component,
// ASCII case ignored, and "NAME.*" also matches "NAME" (so "*.*" lists every file).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// Attribute bits of a listed file.
constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;  // the owner may not write it
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;    // its name starts with '.'
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;    // none of the others

// What the file search tells of one file. Times are nanoseconds since 1970 UTC; the creation
// time is the birth time where the file system keeps one, else the last write. Linux has no
// short 8.3 name: cAlternateFileName stays empty.
struct WIN32_FIND_DATA {
    uint32_t dwFileAttributes = 0;
    int64_t ftCreationTime = 0;
    int64_t ftLastAccessTime = 0;
    int64_t ftLastWriteTime = 0;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    char cFileName[260] = {};  // a Linux name has at most 255 bytes
    char cAlternateFileName[14] = {};
};

class PLATFORM_API CFindData : public WIN32_FIND_DATA {
public:
    CFindData() = default;
    CFindData(const CFindData&) = default;
    CFindData& operator=(const CFindData&) = default;
    virtual ~CFindData();

    std::string m_strPath;  // full path: the pattern's folder part and the file name
};

class PLATFORM_API CFileList {
public:
    // Lists at once. A pattern without '/' gives empty lists, as does a folder that cannot be
    // read. Folders are never listed; the order is the file system's.
    explicit CFileList(const char* pattern);
    virtual ~CFileList();

    // The entry at `index`, or nullptr when the index is negative or not below GetCount().
    virtual const CFindData* GetAt(int index) const;
    virtual int GetCount() const;

    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }

    std::string m_strPattern;

private:
    void Build();

    std::vector<CFindData> m_entries;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
};

// Whether a file name matches a wildcard pattern (one path component) by the rules above.
PLATFORM_API bool MatchesFilePattern(std::string_view pattern, std::string_view name);

}  // namespace platform
