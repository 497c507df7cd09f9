#pragma once
// The upload program's shared vocabulary: ini section and key names, the names of two firmware
// components, the instrument names that select the instrument kind, and the section and key of
// the package description file. Everything else is a literal where it is used.
#include <string_view>

namespace ulmar {

inline constexpr std::string_view g_strDefaultLanguage = "Default Language";
inline constexpr std::string_view g_strSettings = "Settings";
inline constexpr std::string_view g_strStyle = "Style";
inline constexpr std::string_view g_strLeft = "Left";
inline constexpr std::string_view g_strTop = "Top";
inline constexpr std::string_view g_strRight = "Right";
inline constexpr std::string_view g_strBottom = "Bottom";
inline constexpr std::string_view g_strFirmwareATA = "Firmware_ATA";
inline constexpr std::string_view g_strFirmwareEDM = "Firmware_EDM";
inline constexpr std::string_view g_strVKS600 = "VKS600";
inline constexpr std::string_view g_strKX600_800 = "KX600/800";
inline constexpr std::string_view g_strKRV1000 = "KRV1000";
inline constexpr std::string_view g_strKRV1100 = "KRV1100";
inline constexpr std::string_view g_strWMC1100 = "WMC1100";
inline constexpr std::string_view g_strLVQ = "LVQ";
inline constexpr std::string_view g_strVK70 = "VK70";
inline constexpr std::string_view g_strHeader = "HEADER";
inline constexpr std::string_view g_strHeader2 = "HEADER";
inline constexpr std::string_view g_strRelease = "Release";

// Instrument kind codes: who the program serves on the selected port.
enum InstrumentKind : int {
    kKindKRV1000 = 0,
    kKindKRV1100 = 1,
    kKindVKS600 = 2,
    kKindKX600_800 = 3,
    kKindWMC1100 = 4,
    kKindLVQ = 5,
    kKindVK70 = 6,
    kKindNone = 100,
};

}  // namespace ulmar
