// Any bytes as the mount table: the drive list never crashes, starts with the home folder and
// "/", holds at most kMaxDrives absolute roots, and no two drives share a root.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/drives.h"

namespace {

// The table lives in memory: nothing is left behind when the fuzzer ends.
int TableFd() {
    static const int fd = ::memfd_create("mounts", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = TableFd();
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size)) std::abort();
    const std::string table = "/proc/self/fd/" + std::to_string(fd);
    const auto drives = platform::ListDrives({table, "/nonexistent/sys/block", "/home/u"});
    if (drives.size() < 2 || drives.size() > platform::kMaxDrives) std::abort();
    if (drives[0].root != "/home/u" || drives[1].root != "/") std::abort();
    for (size_t i = 0; i < drives.size(); ++i) {
        const auto& root = drives[i].root;
        if (root.empty() || root.front() != '/') std::abort();
        if (root.size() > 1 && root.back() == '/') std::abort();
        if (platform::DriveIndexOf(drives, root) != int(i)) std::abort();  // one drive per root
    }
    return 0;
}
