#pragma once
// The file helpers that the drive views, the copy and move thread and the instrument drivers
// share: the filter test, path splitting and shortening, recursive copy and delete. Paths are
// native Linux paths with '/'; names are the file system's bytes, never re-encoded.
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace travan {

// The window a copy reports to: it shows the copy's questions and messages and hears that a
// destination drive could not be written. A worker thread's owner hands both to the GUI thread.
class CopyOwner {
public:
    virtual ~CopyOwner() = default;
    virtual int Ask(const platform::MessageBoxRequest& request) = 0;
    // WM_USER with the destination's drive index, posted (never sent).
    virtual void PostDriveChanged(int drive_index) = 0;
};

// Flags of the copy functions.
inline constexpr unsigned kCopyMove = 1;  // the value 1: delete each source after its copy
inline constexpr unsigned kCopyTemporarySource =
    0x04;  // the source is ours: deleted in every outcome

// "*" matches every name; else the text after the first dot of `name`, ignoring case.
bool MatchFilter(std::string_view name, std::string_view filter);
std::string FileNameOf(std::string_view path);  // after the last '/', empty without one
std::string FolderOf(std::string_view path);    // up to and including the last '/'
// The up to three characters after the last dot when it is one of the last four characters.
std::string ExtensionOf(std::string_view name);
// Display form of at most about 45 characters: "head/.../name" (a trailing '/' kept).
std::string ShortenPath(std::string_view path);

// A folder with everything in it; a symbolic link is removed, never what it points to (also
// when `folder` is one). A file the user may not write stays, and so do its folders; a mount
// inside (another file system, or a folder bound in) is not entered. Any depth. The result is
// that of removing the folder itself.
bool DeleteDirectoryTree(const std::string& folder);
// One file; true to go on with a larger copy, false to stop it. Never replaces a file without
// asking, and removes only its own partial copy: on Yes the copy is built beside the old file
// and renamed over it when complete. A source that is no regular file fails without a box.
bool CopyOneFile(CopyOwner& owner, std::string source, std::string destination, unsigned flags,
                 bool dest_is_card);
// A folder tree below `destination_parent`; refuses a destination inside the source. Links to
// folders are copied as links, never followed (one that cannot be made stops the copy with an
// error); links to files as their contents; fifos, sockets, devices and broken links are left
// out. A source or sub-folder that is gone or cannot be read fails the copy without a box, and
// no target folder is made for it.
bool CopyDirectoryTree(CopyOwner& owner, std::string source_folder, std::string destination_parent,
                       unsigned flags, bool dest_is_card);

}  // namespace travan
