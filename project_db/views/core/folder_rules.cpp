/*
 * Works on the path text alone and never looks at the disk, so a folder need not exist.
 */
#include "project_db/views/core/folder_rules.h"

#include <cstring>

namespace merrow_views {

std::string CleanFolderName(const std::string& text) {
    std::string out = text;
    // The zero byte is tested first because strchr would also find the list's own terminator and
    // replace it.
    for (char& c : out)
        if (c != '\0' && std::strchr("?*;.,\"<>/|\\", c)) c = '_';
    return out;
}

std::string ProposeFolder(const std::string& base, const std::string& name) {
    const size_t slash = base.rfind('/');
    if (slash == std::string::npos) return {};
    return base.substr(0, slash + 1) + CleanFolderName(name);
}

std::string RememberedFolder(const std::string& path) {
    std::string p = path;
    const size_t i = p.rfind('/');
    // No separator, or the one of the root: the path stays (a top folder is kept whole).
    if (i == std::string::npos || i == 0) return p;
    // For "/Jobs/Bridge/" the last slash is dropped, the one before it is at 5, and "/Jobs/"
    // remains.
    if (i + 1 == p.size()) {
        p.resize(i);
        const size_t j = p.rfind('/');
        return j == std::string::npos ? p : p.substr(0, j + 1);
    }
    return p.substr(0, i + 1);
}

bool IsTooShortFolder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return true;
    // Slashes alone, however many, name no folder below the root.
    return folder.find_first_not_of('/') == std::string::npos;
}

std::string WithTrailingSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace merrow_views
