#pragma once
// The drives of the PC as a Linux user knows them: the home folder, "/", and the mounted media
// (removable disks, optical discs, network shares, RAM disks), each a root folder with a kind.
// The data exchange program's folder tree and the upload program's folder chooser both list
// them; a drive index is a position in that list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

// The drive types the programs tell apart.
enum class DriveKind { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

struct Drive {
    std::string root;   // absolute folder, no trailing '/' but for "/" itself
    std::string label;  // what the tree shows: the root, or a medium's name
    DriveKind kind = DriveKind::Unknown;
    std::string device;  // the mounted device ("/dev/sdb1"), empty for home and pseudo mounts
};

// Where the drive list comes from; tests give their own mount table and /sys/block.
struct DriveSources {
    std::string mount_table = "/proc/self/mounts";
    std::string sys_block = "/sys/block";
    std::string home;  // empty: $HOME, else the password database
};

// The drives in order: home, "/", then the media in mount-table order. At most kMaxDrives.
PLATFORM_API std::vector<Drive> ListDrives(const DriveSources& sources = {});
inline constexpr size_t kMaxDrives = 30;

// The index of the drive that holds `path` (the longest root that is `path` or a folder above
// it), or -1 when none does. `path` is absolute.
PLATFORM_API int DriveIndexOf(const std::vector<Drive>& drives, std::string_view path);

// A medium's serial number: the device id of the file system mounted at `root`. nullopt when
// the root cannot be read (no medium).
PLATFORM_API std::optional<uint64_t> VolumeSerial(const std::string& root);

}  // namespace platform
