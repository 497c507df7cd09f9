/*
 * Stores a program's settings as registry values below one key path that is fixed at construction.
 * Each read or write first checks that a path is set, then builds the key for its section and
 * hands the work to it. The running program's profile sits in one static slot, into which
 * SetCurrent copies under a mutex.
 */
#include "platform/app_profile.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_current_mutex;

// Until SetCurrent is called the slot holds a profile without a key, so reads give defaults and
// writes fail.
AppProfile& CurrentSlot() {
    static AppProfile profile;
    return profile;
}

}  // namespace

AppProfile::AppProfile(std::string_view profile_key, std::string_view program)
    : program_key_("Software\\" + std::string(profile_key) + "\\" + std::string(program)) {}

std::string AppProfile::KeyPath(std::string_view section) const {
    if (section.empty()) return program_key_;
    return program_key_ + "\\" + std::string(section);
}

RegistryKey AppProfile::Key(std::string_view section) const {
    return RegistryKey(RegRoot::CurrentUser, KeyPath(section));
}

int AppProfile::GetInt(std::string_view section, std::string_view entry, int def) const {
    if (!IsSet()) return def;
    const auto value = Key(section).GetDword(entry);
    return value ? int(*value) : def;
}

std::string AppProfile::GetString(std::string_view section, std::string_view entry,
                                  std::string_view def) const {
    if (!IsSet()) return std::string(def);
    return Key(section).GetString(entry).value_or(std::string(def));
}

// Negative values survive the unsigned store: -1 is kept as 0xFFFFFFFF and GetInt converts it back
// to -1.
bool AppProfile::WriteInt(std::string_view section, std::string_view entry, int value) const {
    return IsSet() && Key(section).SetDword(entry, uint32_t(value));
}

bool AppProfile::WriteString(std::string_view section, std::string_view entry,
                             std::optional<std::string_view> value) const {
    if (!IsSet()) return false;
    const RegistryKey key = Key(section);
    if (!value) {
        key.DeleteValue(entry);
        // Success means that no string can be read back, so removing an entry that was not there
        // also succeeds.
        return !key.GetString(entry).has_value();
    }
    return key.SetString(entry, *value);
}

void AppProfile::SetCurrent(const AppProfile& profile) {
    const std::lock_guard lock(g_current_mutex);
    CurrentSlot() = profile;
}

const AppProfile& AppProfile::Current() {
    const std::lock_guard lock(g_current_mutex);
    return CurrentSlot();
}

}  // namespace platform
