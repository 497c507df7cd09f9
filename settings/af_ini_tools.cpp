// Units per unit kind, and the groups of external tools.
#include <algorithm>

#include "settings/af_ini.h"
#include "settings/af_ini_detail.h"
#include "settings/com_app.h"
#include "settings/settings_strings.h"

using selvane::detail::Key;
using selvane::detail::Section;

namespace {

// Kinds 1, 3 and 4 select angular, temperature and pressure. Any other value, such as 0, 2 or 7,
// falls through to linear. The loaded word becomes part of the section name, so rewording a unit
// text in the string table makes the store read and write a different section.
std::string UnitsSection(int kind) {
    unsigned id = selvane::IDS_UNITS_LINEAR;
    if (kind == 1) id = selvane::IDS_UNITS_ANGULAR;
    if (kind == 3) id = selvane::IDS_UNITS_TEMPERATURE;
    if (kind == 4) id = selvane::IDS_UNITS_PRESSURE;
    // Switch first, then load: outside this pair the current source may be the program's own table
    // or null. The closing call puts that source back.
    UseLibraryResources(1);
    const std::string word = CurrentResourceSource()->Load(id);
    UseLibraryResources(0);
    return Section(CAfIni::UNITS_SECTION, word);
}

std::string InstalledSection(const std::string& group) {
    return Section(CAfIni::INSTALLED_SECTION, group);
}

}  // namespace

int CAfIni::GetUnits(std::vector<std::string>& out, unsigned& selected, int kind) {
    if (!Initialize()) return 0;
    const std::string section = UnitsSection(kind);
    std::string unit;
    // Keys count from 1 and the loop ends at the first failed read, so a gap in the numbering
    // hides the units after it. Units are appended; existing entries of out stay.
    for (unsigned n = 1; getProfileString(section, Key(UNITKEY, n), EMPTYSTR, unit); ++n)
        out.push_back(unit);
    // The result reports only the selection. With units listed but no selection stored, out is
    // filled and the call still returns 0.
    return getProfileInt(section, SELECTKEY, selected);
}

int CAfIni::StoreUnitSelection(unsigned selected, int kind) {
    if (!Initialize()) return 0;
    return setProfileInt(UnitsSection(kind), SELECTKEY, static_cast<int>(selected));
}

int CAfIni::GetAvailableGroups(std::vector<std::string>& out) {
    if (!Initialize()) return 0;
    out.insert(out.end(), m_arrGroups.begin(), m_arrGroups.end());
    return 1;
}

unsigned CAfIni::GetToolCount(const std::string& group) {
    if (!Initialize()) return 0;
    const std::string section = InstalledSection(group);
    std::string name;
    // Count holds the number of names found so far, so the key tried next is count + 1. Names
    // numbered 1, 2 and 4 give 2.
    unsigned count = 0;
    while (getProfileString(section, Key(NAME_KEY, count + 1), EMPTYSTR, name)) ++count;
    return count;
}

int CAfIni::GetInstalledTools(const std::string& group, std::vector<std::string>& out) {
    const unsigned count = GetToolCount(group);
    // GetToolCount returns 0 both for an unloaded store and for a group without tools. The flag
    // separates them: an empty group returns 1 and appends nothing.
    if (!m_bInit) return 0;
    const std::string section = InstalledSection(group);
    std::string name;
    for (unsigned n = 1; n <= count; ++n) {
        if (!getProfileString(section, Key(NAME_KEY, n), EMPTYSTR, name)) return 0;
        out.push_back(name);
    }
    return 1;
}

std::string CAfIni::GetMenuText(const std::string& group) {
    std::string text;
    // There is no Initialize call here. Before a load the read fails and the text comes back
    // empty, the same as for an unknown group.
    if (!getProfileString(Section(MENUITEM_SECTION, group), MENU_KEY, EMPTYSTR, text)) return {};
    return text;
}

int CAfIni::AddToolGroup(const std::string& group, const char* text) {
    if (!Initialize()) return 0;
    std::string list;
    // The list is read again from the file before it is extended, because the write below replaces
    // the stored list as a whole. Groups added to the file since the load are kept that way.
    m_arrGroups.clear();
    if (getProfileString(GROUP_SECTION, LISTKEY, EMPTYSTR, list)) FillStringList(list, m_arrGroups);
    if (std::find(m_arrGroups.begin(), m_arrGroups.end(), group) == m_arrGroups.end()) {
        m_arrGroups.push_back(group);
        if (!setProfileString(GROUP_SECTION, m_arrGroups)) return 0;
    }
    // This also runs for a group that already exists, which is how its menu text is changed. A
    // null text stores the group name.
    return setProfileString(Section(MENUITEM_SECTION, group), MENU_KEY, text ? text : group);
}

int CAfIni::AddUserTool(const std::string& group, const char* name, const char* path,
                        const char* exe_name) {
    const unsigned count = GetToolCount(group);
    if (!m_bInit) return 0;
    const std::string section = InstalledSection(group);
    // Path and program together identify a tool; the name is not compared. A match returns 1
    // without writing, even under a new name. If either pointer is null the search is skipped.
    if (path && exe_name) {
        std::string stored_path, stored_exe;
        for (unsigned n = 1; n <= count; ++n)
            if (getProfileString(section, Key(PATH_KEY, n), EMPTYSTR, stored_path) &&
                getProfileString(section, Key(EXE_KEY, n), EMPTYSTR, stored_exe) &&
                stored_path == path && stored_exe == exe_name)
                return 1;
    }
    const unsigned n = count + 1;
    // The number follows the counted run, so one stored tool makes this number 2. The name goes
    // first and the first failing write ends the chain, so a tool whose path fails is still
    // counted.
    return setProfileString(section, Key(NAME_KEY, n).c_str(), name) &&
           setProfileString(section, Key(PATH_KEY, n).c_str(), path) &&
           setProfileString(section, Key(EXE_KEY, n).c_str(), exe_name);
}

int CAfIni::GetToolSettings(const std::string& tool, std::string& path, std::string& exe_name) {
    std::string name;
    // Groups are searched in list order and the first tool of that name decides. Before a load the
    // list is empty and the result is 0.
    for (const auto& group : m_arrGroups) {
        const std::string section = InstalledSection(group);
        for (unsigned n = 1; getProfileString(section, Key(NAME_KEY, n), EMPTYSTR, name); ++n) {
            if (name != tool) continue;
            // Both values are read into locals, so the caller's strings change only when both
            // reads succeed.
            std::string p, e;
            if (!getProfileString(section, Key(PATH_KEY, n), EMPTYSTR, p) ||
                !getProfileString(section, Key(EXE_KEY, n), EMPTYSTR, e))
                return 0;
            path = std::move(p);
            exe_name = std::move(e);
            return 1;
        }
    }
    return 0;
}
