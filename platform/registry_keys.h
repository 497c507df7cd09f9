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

// HKEY_CURRENT_USER "Software\<profile key>\<program>" holds a program's profile. The upload
// program and the code-list editor use the company key; the road alignment editor the English
// application-wizard default; the other programs the wizard default of their language.
inline constexpr char kSondrixProfile[] = "Tervik\\Sondrix";
inline constexpr char kWizardProfile[] = "应用程序向导生成的本地应用程序";
inline constexpr char kEnglishWizardProfile[] = "Local AppWizard-Generated Applications";

}  // namespace platform::keys
