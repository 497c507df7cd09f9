#include "data_exchange/drivers/files/pc_drives.h"

#include <mutex>

namespace travan {
namespace {

struct DriveList {
    std::mutex mutex;
    bool read = false;
    std::vector<platform::Drive> drives;
};

DriveList& List() {
    static DriveList list;
    return list;
}

// The list under its lock, read from the system the first time it is needed.
const std::vector<platform::Drive>& CurrentLocked(DriveList& list) {
    if (!list.read) {
        list.drives = platform::ListDrives();
        list.read = true;
    }
    return list.drives;
}

}  // namespace

std::vector<platform::Drive> PcDrives() {
    DriveList& list = List();
    std::lock_guard lock(list.mutex);
    return CurrentLocked(list);
}

std::vector<platform::Drive> RereadPcDrives(const platform::DriveSources& sources) {
    // Read outside the lock: the mount table and /sys can be slow, the readers need not wait.
    std::vector<platform::Drive> drives = platform::ListDrives(sources);
    DriveList& list = List();
    std::lock_guard lock(list.mutex);
    list.drives = drives;
    list.read = true;
    return drives;
}

int PcDriveIndexOf(std::string_view path) {
    DriveList& list = List();
    std::lock_guard lock(list.mutex);
    return platform::DriveIndexOf(CurrentLocked(list), path);
}

}  // namespace travan
