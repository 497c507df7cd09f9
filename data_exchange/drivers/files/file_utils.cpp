#include "data_exchange/drivers/files/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "data_exchange/drivers/driver_strings.h"
#include "data_exchange/drivers/files/pc_drives.h"
#include "platform/files.h"
#include "platform/unique_dir.h"
#include "platform/unique_fd.h"

namespace travan {
namespace {

using platform::UniqueFd;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

bool MatchFilter(std::string_view name, std::string_view filter) {
    if (filter == "*") return true;
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    return EqualIgnoringCase(name.substr(dot + 1), filter);
}

std::string FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 4 < name.size()) return {};
    return std::string(name.substr(dot + 1, 3));
}

std::string ShortenPath(std::string_view path) {
    constexpr size_t kLongest = 45;
    constexpr size_t kHeadAndName = 40;
    if (path.size() <= kLongest) return std::string(path);
    std::string_view tail;
    if (path.back() == '/') {
        tail = "/";
        path.remove_suffix(1);
    }
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view head = name.size() < kHeadAndName ? path.substr(0, kHeadAndName - name.size())
                                                       : std::string_view();
    const size_t head_slash = head.rfind('/');
    head = head_slash == std::string_view::npos ? std::string_view() : head.substr(0, head_slash);
    std::string out;
    out.reserve(head.size() + name.size() + tail.size() + 5);
    out.append(head).append("/.../").append(name).append(tail);
    return out;
}

}  // namespace travan

namespace travan {
namespace {

using platform::IsDotOrDotDot;
using platform::UniqueDir;

// A folder opened without following a link in its last component.
UniqueDir OpenFolderAt(int parent_fd, const char* name) {
    return platform::OpenDirAt(parent_fd, name, O_NOFOLLOW);
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The entry's own type (a link is a link), from the folder listing when it says.
mode_t TypeOf(int dir_fd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_DIR:
            return S_IFDIR;
        case DT_REG:
            return S_IFREG;
        case DT_LNK:
            return S_IFLNK;
        default:
            break;
    }
    struct stat st {};
    if (::fstatat(dir_fd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    return st.st_mode & S_IFMT;
}

// Who an open folder is, and on which mount (a bind mount of the same file system counts as
// another mount).
struct FolderIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    uint64_t mount = 0;  // 0 where the kernel does not tell
};

bool IdentityOf(int fd, FolderIdentity& out) {
    struct statx stx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &stx) != 0) return false;
    out.dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    out.ino = stx.stx_ino;
    out.mount = (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0;
    return true;
}

// Unlinks what in the open folder `fd` is no folder (a file the user may not write stays, as a
// read-only file does) and returns the names of its sub-folders.
std::vector<std::string> UnlinkAllButFolders(int fd) {
    std::vector<std::string> folders;
    const int listing_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (listing_fd < 0) return folders;
    DIR* listing = ::fdopendir(listing_fd);
    if (!listing) {
        ::close(listing_fd);
        return folders;
    }
    const UniqueDir dir(listing);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        const mode_t type = TypeOf(fd, *entry);
        if (type == S_IFDIR)
            folders.emplace_back(entry->d_name);
        else if (type != S_IFREG || ::faccessat(fd, entry->d_name, W_OK, 0) == 0)
            ::unlinkat(fd, entry->d_name, 0);
    }
    return folders;
}

// Empties the open folder `fd` and removes what it can, never entering another mount (a bind
// mount shows files that live elsewhere). One descriptor at a time, however deep the tree: it
// goes down by name and back up through "..", and only to the folder it came from.
void EmptyFolder(UniqueFd fd) {
    struct Level {
        std::string name;  // in the folder above
        FolderIdentity id;
        std::vector<std::string> folders;  // still to empty
    };
    std::vector<Level> levels(1);
    if (!IdentityOf(fd.get(), levels[0].id)) return;
    levels[0].folders = UnlinkAllButFolders(fd.get());
    for (;;) {
        Level& top = levels.back();
        if (!top.folders.empty()) {
            Level next{std::move(top.folders.back()), {}, {}};
            top.folders.pop_back();
            UniqueFd sub(::openat(fd.get(), next.name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub || !IdentityOf(sub.get(), next.id) || next.id.dev != top.id.dev ||
                next.id.mount != top.id.mount)
                continue;
            next.folders = UnlinkAllButFolders(sub.get());
            fd = std::move(sub);
            levels.push_back(std::move(next));
            continue;
        }
        if (levels.size() == 1) return;
        const FolderIdentity& above = levels[levels.size() - 2].id;
        UniqueFd parent(::openat(fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        FolderIdentity id;
        if (!parent || !IdentityOf(parent.get(), id) || id.dev != above.dev || id.ino != above.ino)
            return;  // the tree was moved meanwhile: stop where it is
        ::unlinkat(parent.get(), top.name.c_str(), AT_REMOVEDIR);
        levels.pop_back();
        fd = std::move(parent);
    }
}

int Show(CopyOwner& owner, unsigned text_id, unsigned caption_id, unsigned type,
         const std::string& prefix = {}) {
    const auto& strings = DriverStrings();
    platform::MessageBoxRequest request;
    request.text = prefix + std::string(strings.Text(text_id));
    request.caption = std::string(strings.Text(caption_id));
    request.type = type;
    request.string_id = text_id;
    return owner.Ask(request);
}

void ShowError(CopyOwner& owner, unsigned text_id) {
    Show(owner, text_id, IDS_ERROR, platform::MB_OK | platform::MB_ICONERROR);
}

// Copies what is left of `in` to `out`. False at a failed read or write. The kernel copies
// between the files where it can; else a plain loop with large blocks.
bool CopyContents(int in, int out) {
    constexpr size_t kChunk = size_t(1) << 30;
    for (bool copied = false;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
        if (n > 0) {
            copied = true;
            continue;
        }
        // Files of the kernel's own file systems say 0 at once: read those to be sure.
        if (n == 0 && copied) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
            errno != EPERM)
            return false;
        break;  // not between these files: go on with reads and writes
    }
    constexpr size_t kBlock = size_t(1) << 20;
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kBlock);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.get() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// The source, if it is a file that can be read. A fifo or device is never opened for a wait.
UniqueFd OpenSource(const std::string& source, struct stat& st) {
    UniqueFd fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    ::fcntl(fd.get(), F_SETFL, 0);
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// The copy onto a file that is there, after the user said Yes: built beside it and renamed over
// it only when complete, so a failed copy leaves the old file as it was.
enum class Outcome { Done, CannotCreate, CopyFailed };
Outcome ReplaceWithCopy(int in, const struct stat& source_st, const std::string& destination) {
    struct stat dest_st {};
    // The same file (also through a hard link): a copy onto itself cannot be made.
    if (::stat(destination.c_str(), &dest_st) == 0 && dest_st.st_dev == source_st.st_dev &&
        dest_st.st_ino == source_st.st_ino)
        return Outcome::CannotCreate;
    // A read-only file is not replaced, even when its folder would allow it.
    if (::access(destination.c_str(), W_OK) != 0 && errno != ENOENT) return Outcome::CannotCreate;
    platform::ReplaceOnSuccess job(destination);
    if (!job.ok()) return Outcome::CannotCreate;
    UniqueFd out(::open(job.tempPath().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!out) return Outcome::CannotCreate;
    if (!CopyContents(in, out.get()) || ::fsync(out.get()) != 0 || !out.Close())
        return Outcome::CopyFailed;
    return job.Commit() ? Outcome::Done : Outcome::CannotCreate;
}

}  // namespace

bool DeleteDirectoryTree(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return ::unlink(path.c_str()) == 0;  // the link, not its target
    if (UniqueFd fd{::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)})
        EmptyFolder(std::move(fd));
    return ::rmdir(path.c_str()) == 0;
}

bool CopyOneFile(CopyOwner& owner, std::string source, std::string destination, unsigned flags,
                 bool dest_is_card) {
    if (!destination.empty() && destination.back() == '/') destination += FileNameOf(source);
    bool result = false;
    struct stat source_st {};
    if (UniqueFd in = OpenSource(source, source_st)) {
        UniqueFd out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            source_st.st_mode & 0777));
        if (out) {
            // A new file: ours, so a failed copy removes it. A move deletes the source next, so
            // the copy is on the disk first.
            result = CopyContents(in.get(), out.get()) &&
                     (flags != kCopyMove || ::fsync(out.get()) == 0);
            result = out.Close() && result;
            if (!result) {
                ::unlink(destination.c_str());
                ShowError(owner, dest_is_card ? IDS_MEMORY_CARD_FULL : IDS_GENERAL_ERROR);
            }
        } else if (errno == EEXIST) {
            const int answer =
                Show(owner, IDS_FILE_EXISTS, IDS_WARNING,
                     platform::MB_YESNOCANCEL | platform::MB_ICONWARNING, destination + "\n\n");
            if (answer == platform::IDYES) {
                switch (ReplaceWithCopy(in.get(), source_st, destination)) {
                    case Outcome::Done:
                        result = true;
                        break;
                    case Outcome::CannotCreate:
                        ShowError(owner, IDS_GENERAL_ERROR);
                        break;
                    case Outcome::CopyFailed:
                        ShowError(owner, dest_is_card ? IDS_MEMORY_CARD_FULL : IDS_GENERAL_ERROR);
                        break;
                }
            } else if (answer == platform::IDNO) {
                // Skipped: nothing copied, and a moved source stays where it is.
                if (flags & kCopyTemporarySource) ::unlink(source.c_str());
                return true;
            }
        } else {
            ShowError(owner, IDS_NO_VALID_MEDIUM);
            owner.PostDriveChanged(PcDriveIndexOf(destination));
        }
    }
    if ((result && flags == kCopyMove) || (flags & kCopyTemporarySource)) ::unlink(source.c_str());
    return result;
}

namespace {

struct FolderId {
    dev_t dev;
    ino_t ino;
};

std::string Canonical(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out(real);
    std::free(real);
    return out;
}

bool IsAtOrBelow(const std::string& path, const std::string& root) {
    if (root == "/") return true;
    return path.compare(0, root.size(), root) == 0 &&
           (path.size() == root.size() || path[root.size()] == '/');
}

// What a link says; empty when it cannot be read. Off the copy's stack, which recurses.
std::string LinkText(int dir_fd, const char* name) {
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir_fd, name, link.data(), link.size());
    if (n <= 0 || size_t(n) >= link.size()) return {};
    link.resize(size_t(n));
    return link;
}

// A link saying `link` made at `to`; an identical link there already counts as made. False
// where it cannot be (a file system without links, another entry of that name).
bool CopyLink(const std::string& link, const std::string& to) {
    if (link.empty()) return false;
    if (::symlink(link.c_str(), to.c_str()) == 0) return true;
    return errno == EEXIST && LinkText(AT_FDCWD, to.c_str()) == link;
}

bool Contains(const std::vector<FolderId>& ids, const struct stat& st) {
    return std::any_of(ids.begin(), ids.end(), [&](const FolderId& id) {
        return id.dev == st.st_dev && id.ino == st.st_ino;
    });
}

// The folders a tree copy must not enter: the ones it is inside (a folder mounted within
// itself) and every folder it writes into (a destination reached through a link into the
// source), so no copy ever reads its own copies.
struct Visited {
    std::vector<FolderId> ancestors;
    std::vector<FolderId> targets;
    int depth = 0;
};

// Folders nested deeper than this are not copied: the copy stops with a message rather than
// run out of stack. A path cannot name much more than half as many levels anyway.
constexpr int kMaxCopyDepth = 1000;

// What the copy does with one entry of a source folder.
struct SourceEntry {
    enum Kind { Folder, File, FolderLink } kind;
    std::string name;
    std::string link;  // what a folder link says
};

// The entries of the open folder to copy, read before any is copied, so the listing holds no
// descriptor while sub-folders are copied and never sees what the copy adds. Folders already
// entered or written into are left out; so are broken links, fifos, sockets and devices.
std::vector<SourceEntry> EntriesToCopy(DIR* dir, const Visited& visited) {
    const int fd = ::dirfd(dir);
    std::vector<SourceEntry> entries;
    struct stat st {};
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        const mode_t type = TypeOf(fd, *entry);
        if (type == S_IFDIR) {
            if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (Contains(visited.ancestors, st) || Contains(visited.targets, st)) continue;
            entries.push_back({SourceEntry::Folder, entry->d_name, {}});
        } else if (type == S_IFLNK) {
            if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;  // broken: no file
            if (S_ISREG(st.st_mode))
                entries.push_back({SourceEntry::File, entry->d_name, {}});
            else if (S_ISDIR(st.st_mode))
                entries.push_back(
                    {SourceEntry::FolderLink, entry->d_name, LinkText(fd, entry->d_name)});
        } else if (type == S_IFREG) {
            entries.push_back({SourceEntry::File, entry->d_name, {}});
        }
    }
    return entries;
}

bool CopyTree(CopyOwner& owner, const std::string& source_folder,
              const std::string& destination_parent, unsigned flags, bool dest_is_card,
              Visited& visited, bool nested) {
    const std::string target = WithSlash(WithSlash(destination_parent) + FileNameOf(source_folder));
    const std::string source = WithSlash(source_folder);
    // The folder asked for may be a link to one; a sub-folder is never followed. A folder that
    // is gone or cannot be read is a failed copy, and no target folder is made for it.
    UniqueDir dir =
        OpenFolderAt(AT_FDCWD, (nested ? WithoutTrailingSlashes(source_folder) : source).c_str());
    if (!dir) return false;
    ::mkdir(target.c_str(), 0777);  // it may be there already
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) visited.targets.push_back({st.st_dev, st.st_ino});
    const bool known = ::fstat(::dirfd(dir.get()), &st) == 0;
    if (known) visited.ancestors.push_back({st.st_dev, st.st_ino});
    const std::vector<SourceEntry> entries = EntriesToCopy(dir.get(), visited);
    dir.reset();
    for (const SourceEntry& entry : entries) {
        const std::string path = source + entry.name;
        switch (entry.kind) {
            case SourceEntry::Folder: {
                if (visited.depth >= kMaxCopyDepth) {
                    ShowError(owner, IDS_GENERAL_ERROR);
                    return false;
                }
                ++visited.depth;
                const bool copied =
                    CopyTree(owner, path, target, flags, dest_is_card, visited, true);
                --visited.depth;
                if (!copied) return false;
                break;
            }
            case SourceEntry::File:
                if (!CopyOneFile(owner, path, target, flags, dest_is_card)) return false;
                break;
            case SourceEntry::FolderLink:
                // A link to a folder is copied as the link, never followed.
                if (!CopyLink(entry.link, target + entry.name)) {
                    ShowError(owner, IDS_GENERAL_ERROR);
                    return false;
                }
                if (flags == kCopyMove) ::unlink(path.c_str());
                break;
        }
    }
    if (known) visited.ancestors.pop_back();
    if (flags == kCopyMove) ::rmdir(source.c_str());
    return true;
}

}  // namespace

bool CopyDirectoryTree(CopyOwner& owner, std::string source_folder, std::string destination_parent,
                       unsigned flags, bool dest_is_card) {
    // A copy into its own source would copy its copies until the disk is full.
    // The target folder may be there already, as a link into the source.
    const std::string source = Canonical(source_folder);
    const std::string parent = Canonical(destination_parent);
    const std::string target = Canonical(WithSlash(destination_parent) + FileNameOf(source_folder));
    if (!source.empty() && ((!parent.empty() && IsAtOrBelow(parent, source)) ||
                            (!target.empty() && IsAtOrBelow(target, source)))) {
        ShowError(owner, IDS_GENERAL_ERROR);
        return false;
    }
    Visited visited;
    return CopyTree(owner, source_folder, destination_parent, flags, dest_is_card, visited, false);
}

}  // namespace travan
