#pragma once
// The suite installed for the programs a test starts under the launcher: the shared settings
// file in a folder of the test's own with the registry values that locate it, one instrument's
// line settings, and ports.ini naming the test's device as COM3. The programs started inherit
// the test's registry root and Windows folder. Header only.
#include <cstdio>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"

namespace brevant::testing {

// The shared settings of one instrument class `name` with one instrument of that name,
// registered on COM`port` of the slots COM1 to COM`ports` and selected; `value_lists` adds the
// line settings' value lists, which a port settings sheet offers.
inline std::string OneInstrumentIni(const std::string& name, int port = 3, int ports = 3,
                                    bool value_lists = false) {
    std::string ini =
        "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n[INSTRUMENT_CLASSES]\r\nList=" + name +
        "\r\n[INSTRUMENTS_" + name + "]\r\nList=" + name +
        "\r\n[INSTRUMENTS_IN_USE]\r\nList=" + name + "\r\n";
    const std::pair<const char*, const char*> lists[] = {{"PARITY", "1,2,3"},
                                                         {"BAUDRATE", "115200,38400,19200,9600"},
                                                         {"STOPBITS", "1,2"},
                                                         {"DATABITS", "7,8"},
                                                         {"ENDMARK", "CRLF,CR"}};
    if (value_lists)
        for (const auto& [key, values] : lists)
            ini += "[COM_" + std::string(key) + "_" + name + "]\r\nList=" + values + "\r\n";
    ini += "[COM]\r\nSelected=" + std::to_string(port) + "\r\n";
    for (int i = 1; i <= ports; ++i)
        ini += "COM" + std::to_string(i) + "=" + (i == port ? name : std::string()) +
               "\r\nPortname" + std::to_string(i) + "=COM" + std::to_string(i) + "\r\n";
    return ini;
}

class SuiteInstallation {
public:
    // `folder`/Global/af.ini holds `af_ini`, and `instrument` has its line `settings`; the
    // port map names `device` as `port` ("COM3", or "USB" for the USB connection); false when a
    // file or the store refused.
    bool Install(const std::string& folder, const std::string& af_ini,
                 const std::string& instrument, const SETTINGS& settings, const std::string& device,
                 const std::string& port = "COM3") {
        if (!platform::MakeDirs(folder + "/Global") ||
            !platform::WriteFileAtomically(folder + "/Global/af.ini", af_ini))
            return false;
        shared_key_.SetString(platform::keys::kSharedPath, folder);
        programs_key_.SetString(platform::keys::kApplicationPath, folder);
        Forget();
        return CAfIni::StoreSettings(instrument, settings) &&
               platform::WriteFileAtomically(platform::WindowsDir() + "/ports.ini",
                                             "[Ports]\n" + port + "=" + device + "\n");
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
