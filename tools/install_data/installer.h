#pragma once
// Lays out what a new installation needs, only where it is missing: the registry values that
// name the installation folder, the shared settings file, and the components' default files.
// Nothing that exists is ever replaced.
#include <string>
#include <vector>

struct InstallReport {
    std::vector<std::string> created;  // what this run added, one line each
    std::vector<std::string> notes;    // registry values kept that name another folder
    std::string error;                 // empty on success
};

// `folder`: the installation folder the registry values get when they are missing.
// `defaults`: the folder of default files (build/bin/defaults), laid out below "Path".
InstallReport InstallDefaults(const std::string& folder, const std::string& defaults);
