#pragma once
// What the install wizard's pages show, without Qt: the list line of each kind of component,
// the entries of a language box, the remembered folder of a page, and the selection summary.
#include <array>
#include <string>
#include <vector>

#include "upload/app/core/component_scan.h"
#include "upload/app/core/install_groups.h"

namespace ulmar {

// "System Software for large Boards (V2.05)" and its kin, by the board kind.
std::string SystemFirmwareLine(const CTheoComponent& c);
// "System Language (ENGLISH Version 1.05)".
std::string SystemLanguageLine(const CTheoComponent& c);
// "Firmware_EDM (V2.31)": sensor firmware and the interpreter.
std::string FirmwareLine(const CTheoComponent& c);
// "Configuration: NAME (V1.02)", "Parameter file: FILE (V1.02)".
std::string ConfigurationLine(const CTheoComponent& c);
std::string ParameterFileLine(const CTheoComponent& c);
// "KRV-Application NAME (FILES) V2.10".
std::string ApplicationLine(const CTheoComponent& c);

// Whether a language box takes a new description: by the whole entry (the system language
// page) or by an entry's beginning (the configuration and applications pages), case ignored.
enum class LanguageMatch { Whole, Beginning };
// Whether the box entry `entry` takes `text` by `match`.
bool LanguageMatches(const std::string& entry, const std::string& text, LanguageMatch match);

// The sorted entries of a language box from the descriptions of the components of `types`, in
// list order; "ARABIC" comes as its two entries.
std::vector<std::string> LanguageEntries(const ComponentList& components,
                                         const std::vector<int>& types, LanguageMatch match);
// Sorted position of `entry` among `sorted` (a sorted box's order: case ignored).
size_t SortedPosition(const std::vector<std::string>& sorted, const std::string& entry);
bool SortsBefore(const std::string& a, const std::string& b);

// The settings section of a page's remembered folder: the page's word directly followed by the
// instrument name.
std::string LastFolderSection(const std::string& prefix, const std::string& instrument);
// The remembered folder, "None" when there is none (or no settings file).
std::string ReadLastFolder(const std::string& settings_file, const std::string& section);
// Remembers `folder`; false when nothing was written (no settings file, or a folder that an
// ini line cannot hold).
bool SaveLastFolder(const std::string& settings_file, const std::string& section,
                    const std::string& folder);

// The chosen lines of the flagged groups, each followed by "\r\n", system firmware first.
std::string BuildSummary(const std::array<bool, IG_COUNT>& selected,
                         const std::array<std::string, IG_COUNT>& texts);

}  // namespace ulmar
