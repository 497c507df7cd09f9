// Feeds arbitrary bytes as the shared settings file to the store's readers.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_keys.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "settings/af_ini.h"

namespace {

// Builds a temporary settings tree once per process and points the registry values at it, so that
// the store looks for its file there. The caller rewrites the returned file for every input.
std::string Setup() {
    // Removed by the exit handlers, when libFuzzer runs them.
    static const platform::testing::ScopedTempDir root("settings-fuzz");
    const std::string tmpl = root.path();
    // This comes before the registry writes below, so that the root is already in place when the
    // first key is opened.
    platform::testing::SetEnv("SUITE_REGISTRY_ROOT", tmpl + "/registry");
    platform::MakeDirs(tmpl + "/Global");
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kShared)
        .SetString(platform::keys::kSharedPath, tmpl);
    platform::RegistryKey(platform::RegRoot::LocalMachine, platform::keys::kSondrix)
        .SetString(platform::keys::kApplicationPath, tmpl);
    return tmpl + "/Global/af.ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = Setup();
    {
        // The inner block closes the stream, which flushes it before Initialize reads the file.
        // Truncation drops the bytes of the previous input.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file) return 0;
    }
    // The store's state is static and its lists are loaded once. Without this reset, every input
    // after the first would run against the lists of an earlier one.
    CAfIni::m_bInit = 0;
    CAfIni::m_csPath.clear();
    CAfIni::m_arrClasses.clear();
    CAfIni::m_arrInstruments.clear();
    CAfIni::m_arrGroups.clear();
    if (!CAfIni::Initialize()) return 0;

    unsigned port = 0;
    std::string name;
    CAfIni::GetSelectedPortInstrument(port, name);
    std::vector<std::string> list;
    CAfIni::GetMappedInstruments(list);
    CAfIni::GetInstalledInstruments(list);
    // The cap of 8 bounds the work that one input with a very long instrument list can cause.
    for (unsigned i = 0; i < CAfIni::GetInstrCount() && i < 8; ++i) {
        const std::string instrument = CAfIni::GetInstr(int(i));
        SETTINGS settings;
        CAfIni::GetSettings(instrument, settings);
        CAfIni::GetDefaultSettings(CAfIni::FindClass(instrument), settings);
        CAfIni::GetParities(CAfIni::FindClass(instrument), list);
        CAfIni::GetBaudrates(CAfIni::FindClass(instrument), list);
    }
    unsigned selected = 0;
    CAfIni::GetUnits(list, selected, 1);
    // Only readers may run in this loop: AddToolGroup clears m_arrGroups and would invalidate the
    // iteration.
    for (const auto& group : CAfIni::m_arrGroups) {
        CAfIni::GetInstalledTools(group, list);
        std::string p, e;
        // The group name serves as a tool name. It rarely matches, so the search usually walks the
        // names of all groups.
        CAfIni::GetToolSettings(group, p, e);
    }
    return 0;
}
