#include "platform/testing/ordinary_user.h"

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

namespace platform::testing {

namespace {

// "nobody": a user that owns nothing of the machine's.
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

// The raw system calls change the calling thread only; the C library's wrappers would change
// every thread of the process.
long SetGroups(const std::vector<gid_t>& groups) {
    return ::syscall(SYS_setgroups, groups.size(), groups.data());
}
long SetGids(gid_t real, gid_t effective, gid_t saved) {
    return ::syscall(SYS_setresgid, real, effective, saved);
}
long SetUids(uid_t real, uid_t effective, uid_t saved) {
    return ::syscall(SYS_setresuid, real, effective, saved);
}

}  // namespace

ScopedOrdinaryUser::ScopedOrdinaryUser() : active_(::geteuid() == 0) {
    if (!active_) return;
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? size_t(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) != count) groups_.clear();
    // The saved ids stay root's, so the scope's end may take them back.
    if (SetGroups({}) != 0 || SetGids(kGroup, kGroup, 0) != 0 || SetUids(kUser, kUser, 0) != 0)
        throw std::runtime_error("cannot become the ordinary user");
}

ScopedOrdinaryUser::~ScopedOrdinaryUser() {
    if (!active_) return;
    // Nothing of a test may go on as the wrong user.
    if (SetUids(0, 0, 0) != 0 || SetGids(0, 0, 0) != 0 || SetGroups(groups_) != 0) std::terminate();
}

void HandToOrdinaryUser(const std::string& folder) {
    if (::geteuid() != 0) return;
    const int walked = ::nftw(
        folder.c_str(),
        [](const char* path, const struct stat* st, int kind, FTW*) {
            if (kind == FTW_SL || S_ISLNK(st->st_mode)) return 0;
            const bool ok = ::chmod(path, S_ISDIR(st->st_mode) ? 0755 : 0644) == 0 &&
                            ::lchown(path, kUser, kGroup) == 0;
            return ok ? 0 : 1;
        },
        16, FTW_PHYS);
    if (walked != 0) throw std::runtime_error("cannot hand " + folder + " to the ordinary user");
}

}  // namespace platform::testing
