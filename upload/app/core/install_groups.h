#pragma once
// What the install wizard hands back after Finish: for each install group whether it was
// chosen, its source folder and its file list (file names separated by ">").
#include <array>
#include <string>

namespace ulmar {

enum InstallGroup : int {
    IG_SYSTEM_FIRMWARE,
    IG_SYSTEM_LANGUAGE,
    IG_EDM_FIRMWARE,
    IG_QLK_FIRMWARE,
    IG_WIDESWEEP_FIRMWARE,
    IG_APPLICATIONS,
    IG_CONFIGURATION,
    IG_COUNT
};

struct InstallSelection {
    std::array<bool, IG_COUNT> m_bGroupSelected{};
    std::array<std::string, IG_COUNT> m_strGroupFolder;
    std::array<std::string, IG_COUNT> m_strGroupFiles;
};

}  // namespace ulmar
