#pragma once
// The registry keys and values the programs share, written once: the installer, the settings
// library, the launcher and the tools must all name the same ones.

namespace platform::keys {

// HKEY_LOCAL_MACHINE keys.
inline constexpr char kCompany[] = "SOFTWARE\\Tervik";
inline constexpr char kShared[] = "SOFTWARE\\Tervik\\Shared";
inline constexpr char kSondrix[] = "SOFTWARE\\Tervik\\Sondrix";
inline constexpr char kBrevant[] = "SOFTWARE\\Tervik\\Brevant";

// Values of kShared and kSondrix: the shared folder and the programs' folder.
inline constexpr char kSharedPath[] = "Path";
inline constexpr char kApplicationPath[] = "ApplicationPath";

// Values of kBrevant, through which the launcher and a hosted tool coordinate.
inline constexpr char kActive[] = "Active";
inline constexpr char kBeClosed[] = "BeClosed";

}  // namespace platform::keys
