/*
 * Builds a private settings installation on first use and stores instrument settings in it through
 * CAfIni. Both public functions go through Install first, so a test may call them in either order
 * and more than once. The steps are chained with &&, so the first one that fails ends the work and
 * gives false.
 */
#include "upload/engine/tests/settings_install.h"

#include <memory>

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"

namespace ulmar::test {
namespace {

constexpr char kSettingsFile[] =
    "[FileHeader]\r\nType=AF_INI\r\nVersion=1\r\n\r\n"
    "[INSTRUMENT_CLASSES]\r\nList=VK70\r\n\r\n"
    "[INSTRUMENTS_VK70]\r\nList=VK70\r\n\r\n";

// The store keeps the file's place for the life of the process, so there is one installation.
bool Install() {
    // Static, so the folder outlives the call that made it and is removed when the process ends.
    static std::unique_ptr<platform::testing::ScopedTempDir> root;
    if (root) return true;
    root = std::make_unique<platform::testing::ScopedTempDir>("ulmar");
    // The benchmarks share this installation and have no test main to isolate them.
    platform::testing::SetEnv("SUITE_REGISTRY_ROOT", root->File("registry"));
    const std::string suite = root->File("suite");
    if (!platform::MakeDirs(suite + "/Global")) return false;
    root->Write("suite/Global/af.ini", kSettingsFile);
    // The keys are opened only after the registry root is set, since otherwise the paths would be
    // written to the user's own registry.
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

bool SelectPortInstrument(unsigned slot, const std::string& instrument, const SETTINGS& settings) {
    return Install() && CAfIni::StorePortInstrument(slot, instrument) == 1 &&
           CAfIni::SelectPort(slot) == 1 && CAfIni::StoreSettings(instrument, settings) == 1;
}

}  // namespace ulmar::test
