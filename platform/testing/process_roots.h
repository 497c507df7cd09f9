#pragma once
// The folders a test process keeps the suite's state in, all below one fresh temporary folder:
// registry root, Windows folder, runtime folder and config folder. Making them points the
// environment at them, so the process and every process it starts read and write only there,
// never the user's own settings.
#include <sys/types.h>

#include <string>

namespace platform::testing {

class ProcessRoots {
public:
    // Throws std::system_error when a folder cannot be made or a variable cannot be set.
    ProcessRoots();
    // Removes the folders; a forked child that ends leaves them to the process that made them.
    ~ProcessRoots();
    ProcessRoots(const ProcessRoots&) = delete;
    ProcessRoots& operator=(const ProcessRoots&) = delete;

    const std::string& path() const { return root_; }

private:
    std::string root_;
    pid_t owner_;
};

}  // namespace platform::testing
