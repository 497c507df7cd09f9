/*
 * Reads folders from the disk on each call and splits or rejoins absolute paths, with nothing
 * remembered between calls. ChainPath undoes FolderChain for a path without doubled or trailing
 * slashes, so a chain can be cut after a part and turned back into the path of that ancestor.
 */
#include "upload/app/core/folder_chooser.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/unique_dir.h"
#include "upload/app/core/wizard_lines.h"

namespace ulmar {

std::string DriveEntryText(const platform::Drive& drive) {
    if (drive.label.empty() || drive.label == drive.root) return drive.root;
    return drive.root + "  " + drive.label;
}

bool IsDriveReady(const std::string& root) {
    const platform::UniqueDir dir = platform::OpenDir(root);
    if (!dir) return false;
    // The first entry other than "." and ".." settles it. An empty root and a read error both end
    // the loop and count as not ready.
    while (const dirent* entry = ::readdir(dir.get()))
        if (!platform::IsDotOrDotDot(entry->d_name)) return true;
    return false;
}

std::vector<std::string> FolderChain(const std::string& folder, const std::string& root) {
    std::vector<std::string> chain{root};
    size_t start = root.size();
    // Only the length of root is used, so root must be a leading part of folder; this is not
    // checked. For "/home/me/fw" on "/home/me", start goes from 8 to 9 past the slash, find
    // returns npos, min turns that into 11, and "fw" is added.
    while (start < folder.size()) {
        while (start < folder.size() && folder[start] == '/') ++start;
        const size_t end = std::min(folder.find('/', start), folder.size());
        // Trailing slashes leave start at the end of the string, and then no empty part is added.
        if (end > start) chain.push_back(folder.substr(start, end - start));
        start = end;
    }
    return chain;
}

std::string ChainPath(const std::vector<std::string>& chain) {
    std::string path;
    for (const std::string& part : chain) {
        // The root "/" already ends in a slash, so {"/", "home"} gives "/home" and not "//home".
        if (!path.empty() && path.back() != '/') path += '/';
        path += part;
    }
    return path;
}

std::optional<std::vector<std::string>> SubfolderNames(const std::string& folder) {
    const platform::UniqueDir dir = platform::OpenDir(folder);
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (platform::IsDotOrDotDot(entry->d_name)) continue;
        struct stat st {};
        // Flags 0 make fstatat follow links, so a link to a folder is listed, while a dangling
        // link or an entry that vanished after readdir fails the call and is skipped.
        if (::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end(), SortsBefore);
    return names;
}

}  // namespace ulmar
