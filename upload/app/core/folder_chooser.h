#pragma once
// What the folder chooser ("Select Directory") needs of the PC, without Qt: the entry of a
// drive in its drive box, whether a drive can be read, the chain of folders from a drive's
// root down to a folder, and the sub-folders of a folder.
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace ulmar {

// The drive's root, followed by its label when that says more than the root.
std::string DriveEntryText(const platform::Drive& drive);
// A drive is ready when its root can be listed and holds an entry.
bool IsDriveReady(const std::string& root);

// `folder` (absolute) as its drive's root followed by each folder below it: "/home/me/fw" on
// the drive "/home/me" is {"/home/me", "fw"}; on "/" it is {"/", "home", "me", "fw"}.
std::vector<std::string> FolderChain(const std::string& folder, const std::string& root);
// The folder a chain names, joined by "/".
std::string ChainPath(const std::vector<std::string>& chain);

// The names of the folders in `folder` (links to folders too, hidden ones too, never "." and
// ".."), sorted as the tree sorts; nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> SubfolderNames(const std::string& folder);

}  // namespace ulmar
