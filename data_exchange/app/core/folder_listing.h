#pragma once
// Reading a PC folder for the drive tree: the entries as the file system names them (bytes,
// never re-encoded), with what the tree needs to know of each.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travan {

struct FolderEntry {
    std::string name;
    bool is_folder = false;  // a folder, or a link to one
    bool read_only = false;  // the user may not write it
    bool hidden = false;     // hidden or system: a dot name, or neither file nor folder
};

// The entries of `folder`, without "." and "..", in the order the file system gives them;
// nullopt when the folder cannot be read.
std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& folder);

// True at the first entry that counts: a folder, or (when `list_files`) a file that is not
// hidden and matches `filter`. False when the folder cannot be read or holds nothing such.
bool HasSubItems(const std::string& folder, bool list_files, std::string_view filter);

}  // namespace travan
