#pragma once
// Root may read and write any file, so the paths of read-only and unreadable files and folders
// show only to an ordinary user. A test that needs them runs its part as one: as an ordinary
// user nothing changes; as root the calling thread takes the "nobody" user for a scope.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::testing {

// The calling thread as the ordinary user for the scope, when the process runs as root: its
// user, group and supplementary groups, and with them root's rights to any file, go until the
// scope ends. Only this thread changes; threads it starts meanwhile take its user too.
class ScopedOrdinaryUser {
public:
    ScopedOrdinaryUser();
    ~ScopedOrdinaryUser();
    ScopedOrdinaryUser(const ScopedOrdinaryUser&) = delete;
    ScopedOrdinaryUser& operator=(const ScopedOrdinaryUser&) = delete;

private:
    bool active_;
    std::vector<gid_t> groups_;
};

// Hands a test's folder tree to that user when the process runs as root, so that the user may
// reach and change it: folders 0755, files 0644, both the user's; links left alone. Call it
// before making files read-only or unreadable.
void HandToOrdinaryUser(const std::string& folder);

}  // namespace platform::testing
