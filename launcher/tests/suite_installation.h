#pragma once
// The suite installed for the programs a test starts under the launcher: the shared settings
// file in a folder of the test's own with the registry values that locate it, one instrument's
// line settings, and ports.ini naming the test's device as COM3. The programs started inherit
// the test's registry root and Windows folder. Header only.
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"

namespace brevant::testing {

class SuiteInstallation {
public:
    // `folder`/Global/af.ini holds `af_ini`, and `instrument` has its line `settings`; false
    // when a file or the store refused.
    bool Install(const std::string& folder, const std::string& af_ini,
                 const std::string& instrument, const SETTINGS& settings,
                 const std::string& device) {
        if (!platform::MakeDirs(folder + "/Global") ||
            !platform::WriteFileAtomically(folder + "/Global/af.ini", af_ini))
            return false;
        shared_key_.SetString(platform::keys::kSharedPath, folder);
        programs_key_.SetString(platform::keys::kApplicationPath, folder);
        Forget();
        return CAfIni::StoreSettings(instrument, settings) &&
               platform::WriteFileAtomically(platform::WindowsDir() + "/ports.ini",
                                             "[Ports]\nCOM3=" + device + "\n");
    }
    // The port map and the registry values go; the settings library forgets the file.
    void Remove() {
        std::remove((platform::WindowsDir() + "/ports.ini").c_str());
        shared_key_.Delete();
        programs_key_.Delete();
        Forget();
    }

private:
    static void Forget() {
        CAfIni::m_csPath.clear();
        CAfIni::m_bInit = 0;
    }

    const platform::RegistryKey shared_key_{platform::RegRoot::LocalMachine,
                                            platform::keys::kShared};
    const platform::RegistryKey programs_key_{platform::RegRoot::LocalMachine,
                                              platform::keys::kSondrix};
};

}  // namespace brevant::testing
