// Any bytes as a key's file: reads never crash and a foreign file is never rewritten by them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

// libFuzzer ends without running exit handlers, so every run cleans up after itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string root = platform::TempDir() + "/registry-fuzz-XXXXXX";
    if (!::mkdtemp(root.data())) std::abort();
    ::setenv("SUITE_REGISTRY_ROOT", root.c_str(), 1);
    platform::MakeDirs(root + "/HKEY_CURRENT_USER/k/sub");
    const std::string file = root + "/HKEY_CURRENT_USER/k/key.values";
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
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
