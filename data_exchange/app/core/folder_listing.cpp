/*
 * Lists a PC folder for the tree, or only tests whether it has anything to show beneath it. Both
 * functions walk the open folder and classify its entries relative to its descriptor, so no full
 * paths are built. The test stops at the first entry that counts and avoids a stat where the
 * listing already rules the entry out.
 */
#include "data_exchange/app/core/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "data_exchange/drivers/files/file_utils.h"
#include "platform/unique_dir.h"

namespace travan {
namespace {

using platform::IsDotOrDotDot;
using platform::UniqueDir;

enum class Kind { File, Folder, Other };

// What the entry is, a link judged by its target (a broken link is Other). Nothing is opened.
Kind KindOf(int dir_fd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return Kind::File;
        case DT_DIR:
            return Kind::Folder;
        // A link's own type says nothing of its target, and some file systems report no type, so
        // both go on to the stat below.
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return Kind::Other;
    }
    struct stat st {};
    // Flag 0 follows a link, which is what makes a link to a folder count as a folder.
    if (::fstatat(dir_fd, entry.d_name, &st, 0) != 0) return Kind::Other;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return Kind::Other;
}

}  // namespace

std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& folder) {
    UniqueDir dir = platform::OpenDir(folder);
    if (!dir) return std::nullopt;
    const int fd = ::dirfd(dir.get());
    std::vector<FolderEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        const Kind kind = KindOf(fd, *entry);
        FolderEntry out;
        out.name = entry->d_name;
        out.is_folder = kind == Kind::Folder;
        out.hidden = entry->d_name[0] == '.' || kind == Kind::Other;
        // This check follows links too, so a broken link comes out read-only as well as hidden.
        out.read_only = ::faccessat(fd, entry->d_name, W_OK, 0) != 0;
        entries.push_back(std::move(out));
    }
    return entries;
}

bool HasSubItems(const std::string& folder, bool list_files, std::string_view filter) {
    UniqueDir dir = platform::OpenDir(folder);
    if (!dir) return false;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        // A file counts only when listed, visible and matching: test the cheap parts first.
        const bool file_may_count =
            list_files && entry->d_name[0] != '.' && MatchFilter(entry->d_name, filter);
        // A file that cannot count is dropped without a stat, but a link or an entry of unknown
        // type may still be a folder, whatever its name.
        if (!file_may_count && entry->d_type != DT_DIR && entry->d_type != DT_LNK &&
            entry->d_type != DT_UNKNOWN)
            continue;
        const Kind kind = KindOf(fd, *entry);
        if (kind == Kind::Folder || (kind == Kind::File && file_may_count)) return true;
    }
    return false;
}

}  // namespace travan
