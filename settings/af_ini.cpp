/*
 * Reads and writes an INI file through a few raw accessors and keeps the class, instrument and
 * group lists it loads in static members. Initialize finds the file, checks its type header and
 * fills those lists once. The operations on registered instruments call it first, while the count
 * and index getters use the loaded lists as they stand. A list is stored as one comma-separated
 * value under LISTKEY, split by FillStringList and joined again by the vector form of
 * setProfileString. The free functions at the end turn away null pointers and forward to the
 * class.
 */
#include "settings/af_ini.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include "platform/profile.h"
#include "settings/af_ini_detail.h"
#include "settings/com_app.h"
#include "settings/settings_strings.h"

using selvane::detail::Section;

const std::string CAfIni::ININAME = "/af.ini";
const std::string CAfIni::UNITS_SECTION = "UNITS";
const std::string CAfIni::INSTRUMENTS_SECTION = "INSTRUMENTS";
const std::string CAfIni::CURRENT_SETTINGS_SECTION = "CURRENTSETTINGS";
const std::string CAfIni::SETTINGS_SECTION = "SETTINGS";
const std::string CAfIni::INSTRCLASSES_SECTION = "INSTRUMENT_CLASSES";
const std::string CAfIni::UI_SECTION = "UI_APPEARANCE";
const std::string CAfIni::LISTKEY = "List";
// Besides being the usual default of a read, this is the object GetInstr returns by reference for
// a bad index, so it has to be a static and not a temporary.
const std::string CAfIni::EMPTYSTR = "";
const std::string CAfIni::COM_SECTION = "COM";
const std::string CAfIni::INSTRINUSE_SECTION = "INSTRUMENTS_IN_USE";
const std::string CAfIni::UNITKEY = "Unit";
const std::string CAfIni::SELECTKEY = "Selected";
const std::string CAfIni::HEADER_SECTION = "FileHeader";
const std::string CAfIni::VERSION_KEY = "Version";
// Same text as COM_SECTION but used as a key prefix: slot 3 keeps its instrument under "COM3" in
// the section "COM".
const std::string CAfIni::COMKEY = "COM";
const std::string CAfIni::BAUDRATEKEY = "Baudrate";
const std::string CAfIni::PARITYKEY = "Parity";
const std::string CAfIni::DATABITSKEY = "Databits";
const std::string CAfIni::ENDMARKKEY = "Endmark";
const std::string CAfIni::STOPBITSKEY = "Stopbits";
const std::string CAfIni::GROUP_SECTION = "AVAILABLE_GROUPS";
const std::string CAfIni::INSTALLED_SECTION = "INSTALLED";
const std::string CAfIni::MENUITEM_SECTION = "MENUITEM";
const std::string CAfIni::PATH_KEY = "Path";
const std::string CAfIni::EXE_KEY = "ExeName";
const std::string CAfIni::MENU_KEY = "Text";
const std::string CAfIni::NAME_KEY = "Name";
const std::string CAfIni::TYPE_KEY = "Type";

std::string CAfIni::m_csPath;
int CAfIni::m_bInit = 0;
std::vector<std::string> CAfIni::m_arrClasses;
std::vector<INSTRUMENT> CAfIni::m_arrInstruments;
std::vector<std::string> CAfIni::m_arrGroups;
int CAfIni::m_bFirst = 1;

// ---- raw access ------------------------------------------------------------------------------

int CAfIni::getProfileString(const std::string& section, const std::string& key,
                             const std::string& def, std::string& out) {
    // Without a path `out` stays untouched; in the other failing case below it receives `def`.
    if (m_csPath.empty()) return 0;
    // Read whole: a value cut to a fixed buffer and written back would lose the user's entries.
    std::string value = platform::GetProfileString(m_csPath, section, key, def);
    // An empty stored value counts as missing: the caller gets the default and a 0 result.
    if (value.empty()) {
        out = def;
        return 0;
    }
    out = std::move(value);
    return 1;
}

// A stored 0 and a missing key give the same answer, `out` 0 and result 0, so the result alone
// cannot tell them apart.
int CAfIni::getProfileInt(const std::string& section, const std::string& key, unsigned& out) {
    out = 0;
    if (m_csPath.empty()) return 0;
    out = static_cast<unsigned>(platform::GetProfileInt(m_csPath, section, key, 0));
    return out != 0;
}

int CAfIni::setProfileInt(const std::string& section, const std::string& key, int value) {
    return setProfileString(section, key, platform::CFormat("%d", value));
}

int CAfIni::setProfileString(const std::string& section, const std::string& key,
                             const std::string& text) {
    if (m_csPath.empty()) return 0;
    return platform::WriteProfileString(m_csPath, section, key, text) ? 1 : 0;
}

int CAfIni::setProfileString(const std::string& section, const char* key, const char* text) {
    // Checked before the std::string conversions below, which must not be given a null pointer.
    if (!key || !text) return 0;
    return setProfileString(section, std::string(key), std::string(text));
}

// Items must not contain a comma: "A,B" stored as one item comes back from FillStringList as two.
// An empty vector writes an empty value, which later reads as missing.
int CAfIni::setProfileString(const std::string& section, const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += ',';
        joined += items[i];
    }
    return setProfileString(section, LISTKEY, joined);
}

// ---- load ------------------------------------------------------------------------------------

int CAfIni::Initialize() {
    static std::mutex mutex;
    // Held for the whole load, so two threads cannot fill the lists at once. The mutex is not
    // recursive: nothing called from here may call Initialize again.
    std::lock_guard lock(mutex);
    if (m_bInit) return 1;

    const char* folder = GetApplicationPath();
    m_csPath = folder ? folder : "";
    if (m_csPath.empty()) return 0;
    // The path has to be complete before CheckHeader and the reads below, as the raw accessors
    // return 0 while it is empty.
    m_csPath += ININAME;

    struct stat st {};
    if (::stat(m_csPath.c_str(), &st) != 0) return 0;
    // The mask drops the file-type bits of st_mode and keeps the permissions; owner write is then
    // added, so 0444 becomes 0644.
    if (!(st.st_mode & S_IWUSR)) ::chmod(m_csPath.c_str(), (st.st_mode & 07777) | S_IWUSR);

    if (!CheckHeader()) return 0;

    std::string text;
    if (!getProfileString(INSTRCLASSES_SECTION, LISTKEY, EMPTYSTR, text)) return 0;
    std::vector<std::string> classes;
    FillStringList(text, classes);

    // Every class brings its own instruments, so that each instrument knows its class.
    std::vector<INSTRUMENT> instruments;
    for (const auto& type : classes) {
        // `text` is used up by each FillStringList and filled anew by the next successful read. A
        // class without an instrument list is skipped and does not fail the load.
        if (!getProfileString(Section(INSTRUMENTS_SECTION, type), LISTKEY, EMPTYSTR, text))
            continue;
        std::vector<std::string> names;
        FillStringList(text, names);
        for (auto& name : names) instruments.push_back({std::move(name), type});
    }
    // At least one instrument is required, whereas the groups read next are optional.
    if (instruments.empty()) return 0;

    std::vector<std::string> groups;
    if (getProfileString(GROUP_SECTION, LISTKEY, EMPTYSTR, text)) FillStringList(text, groups);

    // The lists change only on success, so a failed attempt can be retried.
    m_arrClasses = std::move(classes);
    m_arrInstruments = std::move(instruments);
    m_arrGroups = std::move(groups);
    // Set last, once all three lists are in place; from then on Initialize returns at its first
    // check and the file is not loaded again.
    m_bInit = 1;
    return 1;
}

int CAfIni::CheckHeader() {
    std::string type;
    getProfileString(HEADER_SECTION, TYPE_KEY, EMPTYSTR, type);
    // The switch to the library's resources must surround the Load and be undone afterwards; the
    // text is held in a string of its own by then.
    UseLibraryResources(1);
    const std::string expected = CurrentResourceSource()->Load(selvane::IDS_FILE_TYPE);
    UseLibraryResources(0);
    // The emptiness test keeps a file without a type from matching should the resource text be
    // empty as well.
    return !type.empty() && type == expected;
}

// ---- lists -----------------------------------------------------------------------------------

std::string CAfIni::ParseItem(std::string& text) {
    // Without a comma the result is empty and `text` is left alone, so the last item of a list is
    // the caller's to pick up.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return {};
    std::string item = text.substr(0, comma);
    text.erase(0, comma + 1);
    return item;
}

int CAfIni::FillStringList(std::string& text, std::vector<std::string>& out) {
    // Every comma separates; empty items (",A", "A,,B", "A,") are left out.
    const size_t before = out.size();
    // "A,,B" gives "A" and leaves ",B", then gives an empty item and leaves "B", which is added
    // after the loop. `text` is consumed on the way, and `out` is appended to, not cleared.
    while (text.find(',') != std::string::npos) {
        std::string item = ParseItem(text);
        if (!item.empty()) out.push_back(std::move(item));
    }
    if (!text.empty()) out.push_back(text);
    // Compares with the size on entry, so entries the caller already had do not count as success.
    return out.size() > before ? 1 : 0;
}

namespace {

int ReadList(const std::string& section, std::vector<std::string>& out) {
    std::string text;
    if (!CAfIni::getProfileString(section, CAfIni::LISTKEY, CAfIni::EMPTYSTR, text)) return 0;
    return CAfIni::FillStringList(text, out);
}

}  // namespace

int CAfIni::GetInstalledInstruments(std::vector<std::string>& out) {
    if (!Initialize()) return 0;
    return ReadList(INSTRINUSE_SECTION, out);
}

int CAfIni::GetInstalledClasses(std::vector<std::string>& out) {
    if (!Initialize()) return 0;
    return ReadList(INSTRCLASSES_SECTION, out);
}

// Replaces the whole stored list; to add to it, read it first as InstallInstrumentsByClass does.
int CAfIni::StoreInstalledInstruments(const std::vector<std::string>& list) {
    if (!Initialize()) return 0;
    return setProfileString(INSTRINUSE_SECTION, list);
}

int CAfIni::InstallInstrumentsByClass(const std::string& type) {
    std::vector<std::string> list;
    // This call also runs Initialize, which fills the m_arrInstruments walked below.
    if (!GetInstalledInstruments(list)) return 0;
    // Names already registered are not added twice: with "A" registered and a class of "A" and
    // "B", the list stored is "A,B".
    for (const auto& instrument : m_arrInstruments)
        if (instrument.type == type &&
            std::find(list.begin(), list.end(), instrument.name) == list.end())
            list.push_back(instrument.name);
    return StoreInstalledInstruments(list);
}

// Does not load anything itself, so the count is 0 until an Initialize has succeeded.
unsigned CAfIni::GetClassCount() {
    return static_cast<unsigned>(m_arrClasses.size());
}

int CAfIni::GetClass(int index, const char*& out) {
    if (index < 0 || static_cast<size_t>(index) >= m_arrClasses.size()) {
        out = nullptr;
        return 0;
    }
    // The pointer refers to the string inside m_arrClasses; the caller must not free it.
    out = m_arrClasses[size_t(index)].c_str();
    return 1;
}

unsigned CAfIni::GetInstrCount() {
    return static_cast<unsigned>(m_arrInstruments.size());
}

const std::string& CAfIni::GetInstr(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_arrInstruments.size()) return EMPTYSTR;
    return m_arrInstruments[size_t(index)].name;
}

std::string CAfIni::FindClass(const std::string& instrument) {
    // The first match wins, so a name listed under two classes belongs to the one that comes
    // earlier in the class list.
    for (const auto& entry : m_arrInstruments)
        if (entry.name == instrument) return entry.type;
    return {};
}

// ---- the plain names

unsigned GetClassCount() {
    // The qualification matters: a bare GetClassCount() here would call this function itself
    // without end.
    return CAfIni::GetClassCount();
}

int GetClass(int index, const char** out) {
    return out ? CAfIni::GetClass(index, *out) : 0;
}

int InstallInstrumentsByClass(const char* type) {
    return type ? CAfIni::InstallInstrumentsByClass(type) : 0;
}

int AddToolGroup(const char* group, const char* text) {
    return group ? CAfIni::AddToolGroup(group, text) : 0;
}

int AddUserTool(const char* group, const char* name, const char* path, const char* exe_name) {
    return group ? CAfIni::AddUserTool(group, name, path, exe_name) : 0;
}

unsigned GetToolCount(const char* group) {
    return group ? CAfIni::GetToolCount(group) : 0;
}
