/*
 * Turns components into the texts the wizard shows and keeps language boxes sorted and free of
 * repeats. The line functions share one version format. SortsBefore is the single ordering behind
 * SortedPosition and LanguageEntries, so an entry inserted at its computed place leaves the list
 * ready for the next binary search. The folder functions work on a section name given by the
 * caller, and BuildSummary joins lines that were already made.
 */
#include "upload/app/core/wizard_lines.h"

#include <algorithm>

#include "platform/c_locale.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "upload/app/ulmar_strings.h"

namespace ulmar {
namespace {

// The minor number is padded to two digits, so major 2 and minor 5 read 2.05, not 2.5, which could
// be taken for minor 50.
std::string Version(const CTheoComponent& c) {
    return platform::CFormat("%d.%02d", c.m_nMajor, c.m_nMinor);
}

}  // namespace

// The description is compared exactly, case included; one that is none of the three words gives
// the general line without naming a board.
std::string SystemFirmwareLine(const CTheoComponent& c) {
    std::string prefix = "System Software (V";
    if (c.m_strDescription == "small")
        prefix = "System Software for small Boards (V";
    else if (c.m_strDescription == "large")
        prefix = "System Software for large Boards (V";
    else if (c.m_strDescription == "calliper")
        prefix = "System Software for KRV class 2003, 5005 or 5100 (V";
    return prefix + Version(c) + ")";
}

std::string SystemLanguageLine(const CTheoComponent& c) {
    return "System Language (" + c.m_strDescription + " Version " + Version(c) + ")";
}

std::string FirmwareLine(const CTheoComponent& c) {
    return c.m_strDescription + " (V" + Version(c) + ")";
}

std::string ConfigurationLine(const CTheoComponent& c) {
    return "Configuration: " + c.m_strDescription + " (V" + Version(c) + ")";
}

std::string ParameterFileLine(const CTheoComponent& c) {
    return "Parameter file: " + c.m_strFiles + " (V" + Version(c) + ")";
}

std::string ApplicationLine(const CTheoComponent& c) {
    // The file list goes in as stored, so several files show up joined by ">".
    return "KRV-Application " + c.m_strDescription + " (" + c.m_strFiles + ") V" + Version(c);
}

// Names that differ only in case are ordered by their bytes, "A" before "a". Different strings are
// thus never equivalent, and a sorted list comes out the same whatever order the names arrived in.
bool SortsBefore(const std::string& a, const std::string& b) {
    const std::string x = platform::ToLowerAscii(a), y = platform::ToLowerAscii(b);
    return x != y ? x < y : a < b;
}

size_t SortedPosition(const std::vector<std::string>& sorted, const std::string& entry) {
    // The list must already be in SortsBefore order, or the binary search gives a meaningless
    // place. An entry equal to one in the list goes after it.
    return size_t(std::upper_bound(sorted.begin(), sorted.end(), entry, SortsBefore) -
                  sorted.begin());
}

// Beginning works one way only: the entry "ENGLISH UK" takes the text "ENGLISH", but the entry
// "ENGLISH" does not take "ENGLISH UK". An empty text is taken by every entry in that mode.
bool LanguageMatches(const std::string& entry, const std::string& text, LanguageMatch match) {
    if (match == LanguageMatch::Whole) return platform::EqualsNoCase(entry, text);
    return entry.size() >= text.size() &&
           platform::EqualsNoCase(std::string_view(entry).substr(0, text.size()), text);
}

std::vector<std::string> LanguageEntries(const ComponentList& components,
                                         const std::vector<int>& types, LanguageMatch match) {
    std::vector<std::string> entries;
    const auto present = [&](const std::string& text) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& e) { return LanguageMatches(e, text, match); });
    };
    const auto add = [&](const std::string& text) {
        // With Beginning the order of arrival counts: "ENGLISH" followed by "ENGLISH UK" gives two
        // entries, the reverse order only "ENGLISH UK".
        if (!present(text))
            entries.insert(entries.begin() + long(SortedPosition(entries, text)), text);
    };
    for (const auto& c : components) {
        if (std::find(types.begin(), types.end(), c->m_nType) == types.end()) continue;
        // Both variants go through add, so a second component with this description brings no
        // repeats. The comparison heeds case, unlike LanguageMatches.
        if (c->m_strDescription == Strings().Load(IDS_ARABIC)) {
            add(Strings().Load(IDS_ARABIC_ARABIC_NUMBERS));
            add(Strings().Load(IDS_ARABIC_INDIAN_NUMBERS));
        } else {
            add(c->m_strDescription);
        }
    }
    return entries;
}

std::string LastFolderSection(const std::string& prefix, const std::string& instrument) {
    return prefix + instrument;
}

std::string ReadLastFolder(const std::string& settings_file, const std::string& section) {
    // This is the same word that GetProfileString returns for a missing key, so callers have one
    // value to test for.
    if (settings_file.empty()) return "None";
    return platform::GetProfileString(settings_file, section, "Path", "None");
}

bool SaveLastFolder(const std::string& settings_file, const std::string& section,
                    const std::string& folder) {
    // A line break would end the ini line early and turn the rest of the folder name into a line
    // of its own. Unlike WriteLastDirectory, an empty folder is accepted here.
    if (settings_file.empty() || folder.find_first_of("\r\n") != std::string::npos) return false;
    return platform::WriteProfileString(settings_file, section, "Path", folder);
}

std::string BuildSummary(const std::array<bool, IG_COUNT>& selected,
                         const std::array<std::string, IG_COUNT>& texts) {
    std::string summary;
    // This list sets the order of the summary, and a group left out of it would not appear even
    // when selected. With nothing selected the result is empty; otherwise the last line ends in
    // "\r\n" too.
    for (const int group :
         {IG_SYSTEM_FIRMWARE, IG_SYSTEM_LANGUAGE, IG_EDM_FIRMWARE, IG_QLK_FIRMWARE,
          IG_WIDESWEEP_FIRMWARE, IG_APPLICATIONS, IG_CONFIGURATION})
        if (selected[size_t(group)]) summary += texts[size_t(group)] + "\r\n";
    return summary;
}

}  // namespace ulmar
