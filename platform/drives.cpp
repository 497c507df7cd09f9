/*
 * Builds a list of drives from the mount table: the home folder, then "/", then the mounts that
 * IsMedium accepts, up to a limit. ReadMountTable decodes the table and keeps one entry per
 * folder, IsMedium filters by type and place, and KindOf classifies by file system type before it
 * asks sysfs about the disk. DriveSources names the table and the sysfs folder and may name the
 * home folder. DriveIndexOf maps a path back to an entry of such a list.
 */
#include "platform/drives.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "platform/paths.h"

namespace platform {
namespace {

// One row of the table. In the entries ReadMountTable returns, mount_point is absolute and has no
// trailing slash beyond a lone "/"; options stay as written, without decoding.
struct MountEntry {
    std::string device;
    std::string mount_point;
    std::string type;
    std::string options;
};

// The mount table writes space, tab, line feed and backslash as "\ooo".
std::string DecodeMountField(std::string_view field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // All three digits must lie inside the field, so an escape cut off at the end is copied as
        // it stands.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // Three octal digits reach 511. A value above 255 does not fit a byte, so the
            // backslash is copied and the digits follow in later turns.
            if (value < 256) {
                out += char(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The views point into the text behind `line`, which must outlive them. A run of blanks counts as
// one separator, so no field is empty.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string TrimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::vector<MountEntry> ReadMountTable(const std::string& path) {
    std::vector<MountEntry> entries;
    const auto text = ReadFile(path);
    // An unreadable table gives no entries; ListDrives then still lists "/" and a home folder it
    // can find.
    if (!text) return entries;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // After a last line without a line feed nothing is left, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const auto fields = SplitFields(line);
        if (fields.size() < 3 || fields[0].front() == '#') continue;
        // Splitting comes before decoding, because a decoded space would break a folder name in
        // two.
        MountEntry entry{DecodeMountField(fields[0]),
                         TrimTrailingSlashes(DecodeMountField(fields[1])),
                         DecodeMountField(fields[2]),
                         fields.size() > 3 ? std::string(fields[3]) : std::string()};
        // Rows without an absolute folder, such as swap listed with "none", are dropped.
        if (entry.mount_point.empty() || entry.mount_point.front() != '/') continue;
        // A later mount on the same folder hides the earlier one.
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const MountEntry& e) {
            return e.mount_point == entry.mount_point;
        });
        // Overwriting in place leaves the entry at the earlier mount's position, which ListDrives
        // keeps.
        if (same != entries.end())
            *same = std::move(entry);
        else
            entries.push_back(std::move(entry));
    }
    return entries;
}

// `path` is `root` or lies below it, compared by whole components.
bool IsAtOrBelow(std::string_view path, std::string_view root) {
    // "/" already ends in a slash, so the component test below would fail for it: in "/home" the
    // character at index 1 is 'h'.
    if (root == "/") return !path.empty() && path.front() == '/';
    if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return false;
    // "/media/usb2" is not below "/media/usb": the prefix matches, but the character at index 10
    // is '2' and not '/'.
    return path.size() == root.size() || path[root.size()] == '/';
}

bool IsBelow(std::string_view path, std::string_view root) {
    return path != root && IsAtOrBelow(path, root);
}

template <size_t N>
bool OneOf(std::string_view value, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// FUSE mounts show up as "fuse." and a subtype, and the whole string is compared, so each such
// type needs its own entry.
constexpr std::array<std::string_view, 21> kNetworkTypes = {"nfs",
                                                            "nfs4",
                                                            "cifs",
                                                            "smb3",
                                                            "smbfs",
                                                            "ncpfs",
                                                            "afs",
                                                            "9p",
                                                            "ceph",
                                                            "glusterfs",
                                                            "davfs",
                                                            "sshfs",
                                                            "fuse.sshfs",
                                                            "fuse.rclone",
                                                            "fuse.s3fs",
                                                            "fuse.davfs2",
                                                            "fuse.glusterfs",
                                                            "fuse.cephfs",
                                                            "fuse.smbnetfs",
                                                            "fuse.curlftpfs",
                                                            "fuse.gcsfuse"};
constexpr std::array<std::string_view, 2> kOpticalTypes = {"iso9660", "udf"};
constexpr std::array<std::string_view, 2> kRamTypes = {"tmpfs", "ramfs"};
// File systems that are the kernel's or a package manager's, never a user's medium.
constexpr std::array<std::string_view, 27> kPseudoTypes = {
    "proc",        "sysfs",       "cgroup",    "cgroup2",    "devpts",
    "devtmpfs",    "securityfs",  "debugfs",   "tracefs",    "pstore",
    "bpf",         "mqueue",      "hugetlbfs", "configfs",   "fusectl",
    "autofs",      "binfmt_misc", "efivarfs",  "rpc_pipefs", "nsfs",
    "squashfs",    "overlay",     "selinuxfs", "nfsd",       "fuse.gvfsd-fuse",
    "fuse.portal", "fuse.lxcfs"};
// System folders whose mounts (and everything below) are no medium.
constexpr std::array<std::string_view, 10> kSystemFolders = {
    "/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/var/snap", "/tmp", "/efi"};
// Where desktops and users mount media.
constexpr std::array<std::string_view, 3> kMediaFolders = {"/media", "/mnt", "/run/media"};

bool HasOption(std::string_view options, std::string_view option) {
    size_t i = 0;
    while (i <= options.size()) {
        // For the last option find gives npos, which min turns into the end of the string; i then
        // becomes size + 1 and the loop stops.
        const size_t end = std::min(options.find(',', i), options.size());
        if (options.substr(i, end - i) == option) return true;
        i = end + 1;
    }
    return false;
}

// A mount a user would call a medium: below a media folder or the home folder, a network
// share, or one the desktop is told to show; never the kernel's, a system folder or a snap.
bool IsMedium(const MountEntry& entry, const std::string& home) {
    if (OneOf(entry.type, kPseudoTypes)) return false;
    if (entry.mount_point.find("/.") != std::string::npos) return false;  // a hidden folder
    // Media folders are tested before system folders because "/run/media/usb" also lies below
    // "/run" and would be refused there.
    const bool in_media =
        std::any_of(kMediaFolders.begin(), kMediaFolders.end(),
                    [&](std::string_view folder) { return IsBelow(entry.mount_point, folder); });
    if (in_media) return true;
    // This too comes before the system folders, so a home such as "/var/lib/user" keeps its
    // mounts. A home of "/" is left out, or nearly every mount would count as below it.
    if (!home.empty() && home != "/" && IsBelow(entry.mount_point, home)) return true;
    const bool in_system = std::any_of(
        kSystemFolders.begin(), kSystemFolders.end(),
        [&](std::string_view folder) { return IsAtOrBelow(entry.mount_point, folder); });
    if (in_system) return false;
    return OneOf(entry.type, kNetworkTypes) || HasOption(entry.options, "x-gvfs-show");
}

// The disk in /sys/block that holds `device` ("/dev/sdb1" → "sdb"), empty when none does.
std::string DiskOf(const std::string& device, const std::string& sys_block) {
    std::string name = device;
    // This follows links such as those in /dev/disk to the real node; when it fails, the name is
    // used as given.
    if (char* real = ::realpath(device.c_str(), nullptr)) {
        name = real;
        std::free(real);
    }
    // Sources such as "tmpfs" or "server:/share" are not device nodes and have no disk to look up.
    if (name.rfind("/dev/", 0) != 0) return {};
    name = BaseName(name);
    if (name.empty()) return {};
    struct stat st {};
    if (::stat(JoinPath(sys_block, name).c_str(), &st) == 0) return name;
    // A partition is a sub-folder of its disk's folder.
    for (size_t cut = name.size() - 1; cut > 0; --cut) {
        // "nvme0n1p2" is cut to "nvme0n1p", which has no folder, and then to "nvme0n1", whose
        // folder holds "nvme0n1p2". The name is not empty here, so size() - 1 cannot wrap.
        const std::string disk = name.substr(0, cut);
        if (::stat(JoinPath(JoinPath(sys_block, disk), name).c_str(), &st) == 0) return disk;
    }
    return {};
}

DriveKind KindOf(const MountEntry& entry, const std::string& sys_block) {
    if (OneOf(entry.type, kOpticalTypes)) return DriveKind::CdRom;
    if (OneOf(entry.type, kNetworkTypes)) return DriveKind::Remote;
    if (OneOf(entry.type, kRamTypes)) return DriveKind::RamDisk;
    // From here on, an unknown disk or an unreadable flag ends as Fixed.
    const std::string disk = DiskOf(entry.device, sys_block);
    if (!disk.empty()) {
        const auto removable = ReadFile(JoinPath(JoinPath(sys_block, disk), "removable"));
        // The file ends in a line feed, so only its first character is compared.
        if (removable && !removable->empty() && removable->front() == '1')
            return DriveKind::Removable;
    }
    return DriveKind::Fixed;
}

std::string HomeFolder(const DriveSources& sources) {
    if (!sources.home.empty()) return TrimTrailingSlashes(sources.home);
    // A relative HOME is passed over in favour of the user database; a folder given in `sources`
    // is taken without that test.
    if (const char* env = std::getenv("HOME"); env && env[0] == '/')
        return TrimTrailingSlashes(env);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return TrimTrailingSlashes(pw->pw_dir);
    return {};
}

}  // namespace

std::vector<Drive> ListDrives(const DriveSources& sources) {
    const std::vector<MountEntry> mounts = ReadMountTable(sources.mount_table);
    // A root mounted from something other than a "/dev/" node, such as an overlay, gets an empty
    // device.
    const auto device_of = [&](const std::string& root) {
        for (const auto& m : mounts)
            if (m.mount_point == root && m.device.rfind("/dev/", 0) == 0) return m.device;
        return std::string();
    };
    std::vector<Drive> drives;
    const std::string home = HomeFolder(sources);
    if (!home.empty() && home != "/") drives.push_back({home, home, DriveKind::Fixed, {}});
    drives.push_back({"/", "/", DriveKind::Fixed, device_of("/")});
    for (const auto& m : mounts) {
        // The limit counts the entries added above, and mounts beyond it are dropped in table
        // order.
        if (drives.size() >= kMaxDrives) break;
        const std::string& root = m.mount_point;
        // The root and the home folder are already listed, even if they are mounts of their own.
        if (root == "/" || root == home || !IsMedium(m, home)) continue;
        const std::string device = m.device.rfind("/dev/", 0) == 0 ? m.device : std::string();
        drives.push_back({root, BaseName(root), KindOf(m, sources.sys_block), device});
    }
    return drives;
}

int DriveIndexOf(const std::vector<Drive>& drives, std::string_view path) {
    int best = -1;
    size_t best_length = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string& root = drives[i].root;
        if (root.empty() || !IsAtOrBelow(path, root)) continue;
        // The longest root wins: "/home/user/usb/a" matches "/", "/home/user" and "/home/user/usb"
        // and gets the third. Between equal lengths the first stays, and -1 is left when no root
        // matches.
        if (best < 0 || root.size() > best_length) {
            best = int(i);
            best_length = root.size();
        }
    }
    return best;
}

std::optional<uint64_t> VolumeSerial(const std::string& root) {
    struct stat st {};
    if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    // Folders on one file system share this number. The system assigns it and the medium does not
    // store it, so it may differ after another mount.
    return uint64_t(st.st_dev);
}

}  // namespace platform
