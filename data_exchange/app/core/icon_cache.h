#pragma once
// The icons of the files in the drive trees: one image per extension (and one per program file
// name), added to the image list that all drive views share, remembered so each is looked up
// once. The images come from an IconSource; the cache only keeps the indices.
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace travan {

// Fall-back images of the shared list for a file without an icon of its own.
inline constexpr int kDocumentImage = 5;
inline constexpr int kProgramImage = 7;

// Adds images to the shared image list. Each call returns the new image's index, or -1 when
// there is no icon to add.
class IconSource {
public:
    virtual ~IconSource() = default;
    // The icon of the file type with the extension (upper case, up to three characters; may be
    // empty).
    virtual int AddIconForExtension(const std::string& extension) = 0;
    // The icon of a program file itself (the full path).
    virtual int AddIconOfProgram(const std::string& path) = 0;
};

class IconCache {
public:
    explicit IconCache(IconSource& source) : source_(source) {}

    // The image stored for `key` (exact, keys are upper case); -1 when it is not cached. An
    // index 0 means the key has no icon of its own.
    int IconCacheLookup(std::string_view key) const;
    // Appends an entry.
    void IconCacheAdd(std::string key, int image_index);
    // The image of a file's icon. Program files ("EXE" after the first dot of the name) get
    // their own icon, asked for only with `allow_add`; every other file the icon of its
    // extension. Failures give 7 (program) or 5 (document) and are cached as 0.
    int GetIconIndex(std::string_view path, bool allow_add);
    // Forgets every entry (the drive views' image list went).
    void Clear();

private:
    IconSource& source_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, int>> entries_;
};

}  // namespace travan
