#pragma once
// The registry stand-in: keys with typed values (string, DWORD) under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, kept as files below a root folder ($SUITE_REGISTRY_ROOT when set, else
// $XDG_CONFIG_HOME/tervik/registry). Key and value names compare without regard to ASCII case.
// Several processes read and write the same values, so every write is atomic and a key's file
// is locked while it is rewritten: a reader never sees a torn or missing value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace platform {

enum class RegRoot { LocalMachine, CurrentUser };

PLATFORM_API std::string RegistryRoot();

class PLATFORM_API RegistryKey {
public:
    // `path` uses '\' between key names, as the suite writes them ("SOFTWARE\Tervik\Brevant").
    RegistryKey(RegRoot root, std::string_view path);

    bool Exists() const;
    bool Create() const;  // creates the key and its parents; true when it exists afterwards
    bool Delete() const;  // the key, its values and sub-keys

    std::optional<std::string> GetString(std::string_view name) const;
    std::optional<uint32_t> GetDword(std::string_view name) const;
    // A value of another type than asked for reads as missing.
    bool SetString(std::string_view name, std::string_view value) const;  // creates the key
    bool SetDword(std::string_view name, uint32_t value) const;           // creates the key
    bool DeleteValue(std::string_view name) const;
    std::vector<std::string> ValueNames() const;
    std::vector<std::string> SubKeyNames() const;

    const std::string& Path() const { return path_; }

private:
    RegRoot root_;
    std::string path_;
};

}  // namespace platform
