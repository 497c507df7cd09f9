#pragma once
// The two values through which the launcher and a hosted tool coordinate: "Active" (1 idle,
// 0 modal UI or busy, 2 starting the database task) and "BeClosed" (1 the tool accepts being
// closed). Each access is one open, query or set, and close; last writer wins.
#include <cstdint>

#include "hosting/export.h"
#include "platform/registry_keys.h"

// HKEY_LOCAL_MACHINE key that holds both values.
inline constexpr const auto& kLauncherKey = platform::keys::kBrevant;

// Writes "Active", creating the key when it is missing. Failures are not reported.
HOSTING_API void SetLauncherActiveFlag(uint32_t value);
// Writes "BeClosed" the same way (the launcher after a refusal, a tool at a save prompt).
HOSTING_API void SetBeClosedFlag(uint32_t value);

// Readers. A missing key is created with the value being read set to 1, and 1 is taken;
// a missing value in an existing key reads as 0 for "Active" and 1 for "BeClosed".
HOSTING_API uint32_t GetActiveFlag();
HOSTING_API bool IsActiveFlagSet();    // "Active" == 1
HOSTING_API bool IsBeClosedFlagSet();  // "BeClosed" == 1
