// Any bytes as a key's file: reads never crash and a foreign file is never rewritten by them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"

// libFuzzer ends without running exit handlers, so every run cleans up after itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::testing::ScopedTempDir root("registry-fuzz");
    const platform::testing::ScopedEnv registry("SUITE_REGISTRY_ROOT", root.path());
    platform::MakeDirs(root.File("HKEY_CURRENT_USER/k/sub"));
    const std::string file = root.File("HKEY_CURRENT_USER/k/key.values");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (platform::WriteFileAtomically(file, bytes)) {
        platform::RegistryKey key(platform::RegRoot::CurrentUser, "K");
        for (const auto& name : key.ValueNames()) {
            key.GetString(name);
            key.GetDword(name);
        }
        key.GetString("Active");
        key.GetDword("Active");
        platform::RegistryKey(platform::RegRoot::CurrentUser, "").SubKeyNames();
        if (platform::ReadFile(file) != bytes) std::abort();
    }
    return 0;
}
