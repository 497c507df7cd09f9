/*
 * Maps file paths to image indices and asks the icon source only for keys not cached yet. Program
 * files are keyed by upper-case file name, other files by extension; the first kind contains a dot
 * and the second does not, so both can share one list. The mutex guards that list alone and is not
 * held while the source runs.
 */
#include "data_exchange/app/core/icon_cache.h"

#include <algorithm>

#include "data_exchange/drivers/files/file_utils.h"

namespace travan {
namespace {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

}  // namespace

int IconCache::IconCacheLookup(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    return it == entries_.end() ? -1 : it->second;
}

void IconCache::IconCacheAdd(std::string key, int image_index) {
    std::lock_guard lock(mutex_);
    entries_.emplace_back(std::move(key), image_index);
}

void IconCache::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

int IconCache::GetIconIndex(std::string_view path, bool allow_add) {
    std::string key = UpperAscii(path);
    if (const size_t slash = key.rfind('/'); slash != std::string::npos) key.erase(0, slash + 1);
    // Index 0 is the closed folder, never a file's icon: a source answering it found none.
    if (MatchFilter(key, "EXE")) {
        const int cached = IconCacheLookup(key);
        if (cached == 0) return kProgramImage;
        if (cached > 0) return cached;
        // Nothing is cached on this path, so a later call that allows adding can still fetch the
        // program's own icon.
        if (!allow_add) return kProgramImage;
        const int added = source_.AddIconOfProgram(std::string(path));
        IconCacheAdd(key, added > 0 ? added : 0);
        return added > 0 ? added : kProgramImage;
    }
    // For "setup.v2.exe" the filter above compares "V2.EXE" and fails, yet the extension here is
    // "EXE"; that key is cached as 0 and gives image 5.
    std::string extension = ExtensionOf(key);
    const int cached = IconCacheLookup(extension);
    if (cached == 0) return kDocumentImage;
    if (cached > 0) return cached;
    // A program whose name has more dots before "EXE" has no type icon: the source is not asked.
    const int added = extension == "EXE" ? -1 : source_.AddIconForExtension(extension);
    IconCacheAdd(std::move(extension), added > 0 ? added : 0);
    return added > 0 ? added : kDocumentImage;
}

}  // namespace travan
