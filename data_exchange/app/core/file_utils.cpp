#include "data_exchange/app/core/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "data_exchange/app/core/pc_drives.h"
#include "data_exchange/app/travan_strings.h"
#include "platform/files.h"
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

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// A folder opened without following a link in its last component.
UniqueDir OpenFolderAt(int parent_fd, const char* name) {
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) ::close(fd);
    return UniqueDir(dir);
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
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

// Empties the open folder `dir` and removes what it can; links and files are unlinked, folders
// emptied the same way. A file the user may not write stays, as a read-only file does.
// Twice as deep as any folder a full path can name (PATH_MAX allows 2048 components): the bound
// keeps a crafted tree from exhausting the stack.
constexpr int kMaxDepth = 4096;

void EmptyFolder(DIR* dir, int depth = 0) {
    const int fd = ::dirfd(dir);
    std::vector<std::string> folders;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDotOrDotDot(entry->d_name)) continue;
        const mode_t type = TypeOf(fd, *entry);
        if (type == S_IFDIR) {
            folders.emplace_back(entry->d_name);
        } else if (type != S_IFREG || ::faccessat(fd, entry->d_name, W_OK, 0) == 0) {
            ::unlinkat(fd, entry->d_name, 0);
        }
    }
    // Sub-folders after the listing, so that removing entries does not disturb it.
    if (depth >= kMaxDepth) return;
    for (const auto& name : folders) {
        if (UniqueDir sub = OpenFolderAt(fd, name.c_str())) {
            EmptyFolder(sub.get(), depth + 1);
            sub.reset();
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
    }
}

int Show(CopyOwner& owner, unsigned text_id, unsigned caption_id, unsigned type,
         const std::string& prefix = {}) {
    const auto& strings = Strings();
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
    if (UniqueDir dir = OpenFolderAt(AT_FDCWD, path.c_str())) EmptyFolder(dir.get());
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

// The link `name` made again at `to`; an identical link there already counts as made. False
// where it cannot be (a file system without links, another entry of that name).
bool CopyFolderLink(int dir_fd, const char* name, const std::string& to) {
    const std::string link = LinkText(dir_fd, name);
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
};

bool CopyTree(CopyOwner& owner, const std::string& source_folder,
              const std::string& destination_parent, unsigned flags, bool dest_is_card,
              Visited& visited) {
    const std::string target = WithSlash(WithSlash(destination_parent) + FileNameOf(source_folder));
    const std::string source = WithSlash(source_folder);
    ::mkdir(target.c_str(), 0777);  // it may be there already
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) visited.targets.push_back({st.st_dev, st.st_ino});
    UniqueDir dir = OpenFolderAt(AT_FDCWD, source.c_str());
    if (dir) {
        const int fd = ::dirfd(dir.get());
        const bool known = ::fstat(fd, &st) == 0;
        if (known) visited.ancestors.push_back({st.st_dev, st.st_ino});
        while (const dirent* entry = ::readdir(dir.get())) {
            if (IsDotOrDotDot(entry->d_name)) continue;
            const std::string path = source + entry->d_name;
            const mode_t type = TypeOf(fd, *entry);
            if (type == S_IFDIR) {
                if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                if (Contains(visited.ancestors, st) || Contains(visited.targets, st)) continue;
                if (!CopyTree(owner, path, target, flags, dest_is_card, visited)) return false;
            } else if (type == S_IFLNK) {
                if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;  // broken: no file
                if (S_ISREG(st.st_mode)) {
                    if (!CopyOneFile(owner, path, target, flags, dest_is_card)) return false;
                    continue;
                }
                if (!S_ISDIR(st.st_mode)) continue;
                // A link to a folder is copied as the link, never followed.
                if (!CopyFolderLink(fd, entry->d_name, target + entry->d_name)) {
                    ShowError(owner, IDS_GENERAL_ERROR);
                    return false;
                }
                if (flags == kCopyMove) ::unlinkat(fd, entry->d_name, 0);
            } else if (type == S_IFREG) {
                if (!CopyOneFile(owner, path, target, flags, dest_is_card)) return false;
            }
            // Fifos, sockets and devices are no files to copy.
        }
        if (known) visited.ancestors.pop_back();
    }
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
    return CopyTree(owner, source_folder, destination_parent, flags, dest_is_card, visited);
}

}  // namespace travan
