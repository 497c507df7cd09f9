#include "upload/engine/tests/settings_install.h"

#include <cstdlib>
#include <memory>

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "settings/af_ini.h"
#include "upload/engine/tests/temp_dir.h"

namespace ulmar::test {
namespace {

constexpr char kSettingsFile[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=VK70\r\n\r\n"
    "[INSTRUMENTS_VK70]\r\nList=VK70\r\n\r\n";

// The store keeps the file's place for the life of the process, so there is one installation.
bool Install() {
    static std::unique_ptr<TempDir> root;
    if (root) return true;
    root = std::make_unique<TempDir>();
    ::setenv("SUITE_REGISTRY_ROOT", root->File("registry").c_str(), 1);
    const std::string suite = root->File("suite");
    if (!platform::MakeDirs(suite + "/Global")) return false;
    root->Write("suite/Global/af.ini", kSettingsFile);
    const platform::RegistryKey shared(platform::RegRoot::LocalMachine, platform::keys::kShared);
    const platform::RegistryKey application(platform::RegRoot::LocalMachine,
                                            platform::keys::kSondrix);
    return shared.SetString(platform::keys::kSharedPath, suite) &&
           application.SetString(platform::keys::kApplicationPath, suite);
}

}  // namespace

bool StoreInstrumentSettings(const SETTINGS& settings) {
    return Install() && CAfIni::StoreSettings(kTestInstrument, settings) == 1;
}

}  // namespace ulmar::test
