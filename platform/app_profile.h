#pragma once
// A program's profile (the application object's profile functions: recent files, column
// widths, last choices), kept under HKEY_CURRENT_USER "Software\<profile key>\<program>" in the
// registry stand-in. A section is a sub-key of the program's key; the unnamed section "" is the
// program's key itself. Key texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/registry.h"

namespace platform {

class PLATFORM_API AppProfile {
public:
    AppProfile() = default;  // no key: reads give the defaults, writes fail
    // `profile_key` as a program passes it to its registry key choice ("Tervik\Sondrix" or one
    // of platform::keys), `program` the program's title ("Travan").
    AppProfile(std::string_view profile_key, std::string_view program);

    bool IsSet() const { return !program_key_.empty(); }
    // "Software\<profile key>\<program>", with "\<section>" for a named section.
    std::string KeyPath(std::string_view section = {}) const;

    // A DWORD value, else the default (also for a value of another type).
    int GetInt(std::string_view section, std::string_view entry, int def) const;
    // A string value, else the default.
    std::string GetString(std::string_view section, std::string_view entry,
                          std::string_view def = {}) const;
    bool WriteInt(std::string_view section, std::string_view entry, int value) const;
    // nullopt removes the entry.
    bool WriteString(std::string_view section, std::string_view entry,
                     std::optional<std::string_view> value) const;

    // The running program's profile, chosen once at start-up (SetRegistryKey).
    static void SetCurrent(const AppProfile& profile);
    static const AppProfile& Current();

private:
    RegistryKey Key(std::string_view section) const;

    std::string program_key_;
};

}  // namespace platform
