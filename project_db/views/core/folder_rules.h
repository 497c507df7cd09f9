#pragma once
// The folder rules of the project and archive sheets and of the copy and move dialog, with
// "/" for the separator: a top folder "/name" stands where a folder right below a drive root
// would, and "/" for the drive root itself.
#include <string>

namespace merrow_views {

// `text` with every "?*;.,\"<>/|\\" replaced by "_", fit to be a folder's last step.
std::string CleanFolderName(const std::string& text);

// The folder proposed for a new item named `name`, taking the base's folders up to and
// including its last "/" and the cleaned name after them; empty when the base has no "/".
// "/Jobs/Old" with "A.B" gives "/Jobs/A_B", "/Bridge" with "Dam" gives "/Dam".
std::string ProposeFolder(const std::string& base, const std::string& name);

// The folder to remember after an item was made in `path`: "/Jobs/Bridge" and "/Jobs/Bridge/"
// give "/Jobs/", a top folder "/Bridge" stays as it is, "/Bridge/" gives "/".
std::string RememberedFolder(const std::string& path);

// Too short to hold an item: empty, not absolute, or the root alone ("/", "//").
bool IsTooShortFolder(const std::string& folder);

// `folder` ending with one "/".
std::string WithTrailingSlash(const std::string& folder);

}  // namespace merrow_views
