#pragma once
// The settings store of a test's own installation, for the programs' tests: "Global/af.ini"
// with the given text below `install`, the registry values that locate it, and the store's
// state reset so that its next use loads that file.
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"

inline bool InstallStore(const std::string& install, const std::string& af_ini) {
    if (!platform::MakeDirs(install + "/Global") ||
        !platform::WriteFileAtomically(install + "/Global/af.ini", af_ini))
        return false;
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .SetString(platform::keys::kSharedPath, install);
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
        .SetString(platform::keys::kApplicationPath, install);
    CAfIni::m_csPath.clear();
    CAfIni::m_bInit = 0;
    return true;
}
