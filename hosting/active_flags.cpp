/*
 * Keeps two 32-bit flags as values of one registry key. The exported functions each pick a value
 * name and go through WriteFlag or ReadFlag, which open the key on each call, so no state is kept
 * here between calls.
 */
#include "hosting/active_flags.h"

#include <string_view>

#include "platform/registry.h"

namespace {

constexpr std::string_view kActive = platform::keys::kActive;
constexpr std::string_view kBeClosed = platform::keys::kBeClosed;

platform::RegistryKey LauncherKey() {
    return platform::RegistryKey(platform::RegRoot::LocalMachine, kLauncherKey);
}

void WriteFlag(std::string_view name, uint32_t value) {
    const auto key = LauncherKey();
    if (!key.Exists()) key.Create();
    key.SetDword(name, value);
}

uint32_t ReadFlag(std::string_view name, uint32_t missing_value) {
    const auto key = LauncherKey();
    if (!key.Exists()) {
        // Whoever finds the key missing creates it with the value it reads as 1.
        key.SetDword(name, 1);
        return 1;
    }
    // The fallback stands in only for a missing value: a stored 0 or 2 comes back as it is.
    return key.GetDword(name).value_or(missing_value);
}

}  // namespace

void SetLauncherActiveFlag(uint32_t value) {
    WriteFlag(kActive, value);
}

void SetBeClosedFlag(uint32_t value) {
    WriteFlag(kBeClosed, value);
}

uint32_t GetActiveFlag() {
    return ReadFlag(kActive, 0);
}

bool IsActiveFlagSet() {
    return GetActiveFlag() == 1;
}

bool IsBeClosedFlagSet() {
    return ReadFlag(kBeClosed, 1) == 1;
}
