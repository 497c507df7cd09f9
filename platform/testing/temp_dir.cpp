/*
 * Makes a uniquely named folder and deletes it with its contents at scope end. Removal tries a
 * plain remove_all first and only on failure walks the tree to restore the owner's rights and
 * tries again; an error that remains goes to stderr.
 */
#include "platform/testing/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/files.h"
#include "platform/paths.h"

namespace platform::testing {

namespace fs = std::filesystem;

namespace {

// Gives the owner every right on each folder of the tree, so that remove_all can enter and
// empty it.
void GrantOwner(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    // Opening the folder needs the rights added just above. Symlinks to folders are skipped, as
    // is_directory follows them and the walk would leave the tree.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) GrantOwner(it->path());
}

}  // namespace

ScopedTempDir::ScopedTempDir(std::string_view prefix) {
    std::string pattern = TempDir() + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
    RemoveTree(path_);
}

std::string ScopedTempDir::File(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::string ScopedTempDir::Write(std::string_view name, std::string_view bytes) const {
    const std::string file = File(name);
    if (!WriteFileAtomically(file, bytes)) throw std::runtime_error("cannot write " + file);
    return file;
}

void RemoveTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1) && !ec) return;
    GrantOwner(path);
    fs::remove_all(path, ec);
    if (ec) std::fprintf(stderr, "cannot remove %s: %s\n", path.c_str(), ec.message().c_str());
}

}  // namespace platform::testing
