#pragma once
// The folder a fuzz run of the code-list model keeps its files in: its own below the temporary
// folder, with a registry of its own whose shared path points at it and "Templates/Codelist"
// made, so that the run never touches the user's; removed when the run ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"

namespace kelmo::fuzzing {

// Made once per process; `name` tells the runs of the targets apart.
inline std::string MakeRunFolder(const std::string& name) {
    static std::string folder;
    const std::string dir =
        platform::JoinPath(platform::TempDir(), name + "-" + std::to_string(getpid()));
    platform::MakeDirs(dir + "/Templates/Codelist");
    setenv("SUITE_REGISTRY_ROOT", (dir + "/registry").c_str(), 1);
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .SetString(platform::keys::kSharedPath, dir);
    folder = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return dir;
}

}  // namespace kelmo::fuzzing
