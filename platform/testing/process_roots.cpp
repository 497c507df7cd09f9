#include "platform/testing/process_roots.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/paths.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

namespace platform::testing {

namespace {

void MakeDir(const std::string& dir, mode_t mode) {
    if (::mkdir(dir.c_str(), mode) != 0)
        throw std::system_error(errno, std::generic_category(), "mkdir " + dir);
}

}  // namespace

ProcessRoots::ProcessRoots() : owner_(::getpid()) {
    std::string pattern = TempDir() + "/suite-test-roots-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    root_ = pattern;
    try {
        struct Root {
            const char* variable;
            const char* folder;
        };
        for (const Root r : {Root{"SUITE_REGISTRY_ROOT", "registry"},
                             Root{"SUITE_WINDOWS_DIR", "windows"}, Root{"XDG_RUNTIME_DIR", "run"},
                             Root{"XDG_CONFIG_HOME", "config"}, Root{"XDG_DATA_HOME", "data"}}) {
            const std::string dir = root_ + "/" + r.folder;
            // Only the owner may use a runtime folder; the others follow suit.
            MakeDir(dir, 0700);
            SetEnv(r.variable, dir);
        }
        // The user's own ODBC data sources (the level tool's "LVQ") stay out of reach too.
        SetEnv("ODBCINI", root_ + "/config/odbc.ini");
        // Without a session bus, Qt would launch one that outlives the test and holds its output
        // open; the tests need none.
        if (!::getenv("DBUS_SESSION_BUS_ADDRESS")) SetEnv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    } catch (...) {
        RemoveTree(root_);
        throw;
    }
}

ProcessRoots::~ProcessRoots() {
    if (::getpid() == owner_) RemoveTree(root_);
}

}  // namespace platform::testing
