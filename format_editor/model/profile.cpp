/*
 * Reads the profile into objects at start-up and writes single settings back as they change. The
 * CROSMETProfile constructor makes the file writable and fills the shared reader; Load then builds
 * the unit types, the flags and the defaults, which all read from that same reader through
 * AppIni(). Load therefore has to run while the reader still holds the profile. Selecting a unit
 * or setting a flag changes memory only, until SaveUnits or the flags' Save is called. The
 * destructor makes the file read-only again.
 */
#include "format_editor/model/profile.h"

#include <sys/stat.h>

#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {

constexpr int kProfile = 0;

// The profile is writable while the program runs and read-only between runs. The read-only
// attribute is the owner's write bit alone: what group and others may do stays as it was.
void SetWritable(const std::string& path, bool writable) {
    struct stat st {};
    // An empty path or a file that cannot be queried is left alone without a message.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
    const mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~S_IWUSR);
    // The mask drops the file type bits that stat reports, since chmod takes permissions only. A
    // regular file with 0644 goes to 0444 when made read-only and back to 0644 when made writable;
    // an unchanged mode skips the call.
    if (mode != st.st_mode) ::chmod(path.c_str(), mode & 07777);
}

}  // namespace

// --- Variable flags -------------------------------------------------------------------------

CROSMETVariableFlags& CROSMETVariableFlags::operator=(const CROSMETVariableFlags& other) {
    if (this != &other) {
        CFTBase::operator=(other);
        m_vecFlags = other.m_vecFlags;
        m_strSection = other.m_strSection;
    }
    return *this;
}

bool CROSMETVariableFlags::Load() {
    CFTBase::Load();
    return ReadKeys();
}

// Reads Flag1, Value1, Valid1, then Flag2 and so on. The list has no stored count: the first Value
// other than 0 or 1 ends it, and that entry is not kept. Entries are appended, so the list is
// expected to be empty at the start.
bool CROSMETVariableFlags::ReadKeys() {
    CFTBase::ReadKeys();
    CIni& ini = AppIni();
    for (int n = 1, value = 0; value == 0 || value == 1; ++n) {
        const WString s = ToW(n);
        WString name = ReadString(ini, kProfile, m_strSection, u"Flag" + s, {}, {}, false, -1);
        value = ReadInt(ini, kProfile, m_strSection, u"Value" + s, true, 0, 1, false, 0);
        const int valid = ReadInt(ini, kProfile, m_strSection, u"Valid" + s, true, 0, 1, false, 0);
        if (value == 0 || value == 1) {
            // A repeated name fails the whole load, since the lookups go by name and would only
            // reach the first entry. Flags read before it stay in the list.
            if (FindFlag(name)) return false;
            m_vecFlags.push_back({std::move(name), value, valid});
        }
    }
    return true;
}

bool CROSMETVariableFlags::Save() {
    if (!CFTBase::Save()) return false;
    for (size_t i = 0; i < m_vecFlags.size(); ++i) {
        // Keys count from 1 and the vector from 0, so the first flag becomes Flag1 and Value1.
        // Valid is not written here.
        const WString n = ToW(static_cast<long long>(i + 1));
        WriteString(m_strSection, u"Flag" + n, m_vecFlags[i].name);
        // The file holds 0 or 1; a copy's bit value (2, 4, ...) would end the list on the
        // next start.
        WriteString(m_strSection, u"Value" + n,
                    CUtility::IntToString(m_vecFlags[i].value != 0 ? 1 : 0, 1));
    }
    ShowError();
    return IsValid();
}

VariableFlag* CROSMETVariableFlags::GetAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    // Points into the vector, so the pointer is good only until the list grows or is assigned.
    return &m_vecFlags[static_cast<size_t>(index)];
}

VariableFlag* CROSMETVariableFlags::FindFlag(WStringView name) {
    for (VariableFlag& f : m_vecFlags)
        if (f.name == name) return &f;
    return nullptr;
}

int CROSMETVariableFlags::GetFlagValue(WStringView name) {
    const VariableFlag* f = FindFlag(name);
    // An unknown name gives 0, the same answer as a flag that is off; use FindFlag to tell them
    // apart.
    return f ? f->value : 0;
}

void CROSMETVariableFlags::SetFlagValue(WStringView name, int value) {
    for (VariableFlag& f : m_vecFlags)
        if (f.name == name) f.value = value;
}

// Packs the flags into one byte, the first flag in the lowest bit: values 1, 0, 1 give 5. With
// more than eight flags the byte cannot hold them and the result is 0.
uint8_t CROSMETVariableFlags::GetBits() const {
    if (m_vecFlags.size() > 8) return 0;
    uint8_t bits = 0;
    for (size_t i = 0; i < m_vecFlags.size(); ++i)
        if (m_vecFlags[i].value != 0) bits |= static_cast<uint8_t>(1u << i);
    return bits;
}

void CROSMETVariableFlags::SetBits(uint8_t bits) {
    for (size_t i = 0; i < m_vecFlags.size(); ++i)
        m_vecFlags[i].value = i < 8 ? (bits & (1u << i)) : 0;
}

// --- Scalings and default values ------------------------------------------------------------

bool CROSMETProfDefault::Load() {
    // Scalings and default values come first; if they fail, none of the eight printf and scanf
    // parts is loaded.
    if (!ReadKeys()) return false;
    if (!CFTBase::Load()) return false;
    CFTBase* parts[] = {&m_printfStrings, &m_printfInteger, &m_printfFloat, &m_printfChar,
                        &m_scanfStrings,  &m_scanfInteger,  &m_scanfFloat,  &m_scanfChar};
    // Load is virtual, so each part runs its own one- or two-level version. The first failure ends
    // the loop, and the later parts keep their initial values.
    for (CFTBase* p : parts)
        if (!p->Load()) return false;
    return true;
}

bool CROSMETProfDefault::ReadKeys() {
    CFTBase::ReadKeys();
    CIni& ini = AppIni();
    // The scalings are kept as text, which lets WriteDefaults put them back without converting a
    // number.
    m_strAngular = ReadDouble(ini, kProfile, u"Scalings", u"Angular");
    m_strLinear = ReadDouble(ini, kProfile, u"Scalings", u"Linear");
    m_strTemperature = ReadDouble(ini, kProfile, u"Scalings", u"Temperature");
    m_strPressure = ReadDouble(ini, kProfile, u"Scalings", u"Pressure");
    m_strFloatValue = ReadString(ini, kProfile, u"DefaultValues", u"FloatValue", {}, {}, true, -1);
    m_strIntegerValue =
        ReadString(ini, kProfile, u"DefaultValues", u"IntegerValue", {}, {}, true, -1);
    m_strStringValue =
        ReadString(ini, kProfile, u"DefaultValues", u"StringValue", {}, {}, true, -1);
    ShowError();
    return IsValid();
}

// Covers the Scalings and DefaultValues sections only; the printf and scanf parts are saved
// through their own Save.
bool CROSMETProfDefault::WriteDefaults() {
    CFTBase::WriteKeys();
    WriteString(u"Scalings", u"Angular", m_strAngular);
    WriteString(u"Scalings", u"Linear", m_strLinear);
    WriteString(u"Scalings", u"Temperature", m_strTemperature);
    WriteString(u"Scalings", u"Pressure", m_strPressure);
    WriteString(u"DefaultValues", u"FloatValue", m_strFloatValue);
    WriteString(u"DefaultValues", u"IntegerValue", m_strIntegerValue);
    WriteString(u"DefaultValues", u"StringValue", m_strStringValue);
    ShowError();
    return IsValid();
}

// --- Units ----------------------------------------------------------------------------------

bool CROSMETProfUnitSelItem::Load() {
    CFTBase::Load();
    return ReadKeys();
}

bool CROSMETProfUnitSelItem::ReadKeys() {
    CFTBase::ReadKeys();
    const WString n = CUtility::IntToString(m_nIndex, 0);
    CIni& ini = AppIni();
    m_strUnit = ReadRequired(ini, kProfile, m_strSection, u"Unit" + n);
    // An empty unit name marks the end of the list and is no failure, so this returns true before
    // Value and Code are read. The caller then checks IsDefined.
    if (m_strUnit.empty()) return true;
    m_strValue = ReadRequired(ini, kProfile, m_strSection, u"Value" + n);
    m_nCode = ReadInt(ini, kProfile, m_strSection, u"Code" + n, false, 0, 0, false, 0);
    ShowError();
    return IsValid();
}

bool CROSMETProfUnitType::Load() {
    CFTBase::Load();
    for (int n = 1;; ++n) {
        auto unit = std::make_unique<CROSMETProfUnitSelItem>(m_strSection, n);
        // Numbering must have no gaps: with Unit1, Unit2 and Unit4 in the file, the loop ends at 3
        // and keeps two units. The item that ends the loop is dropped.
        if (!unit->Load() || !unit->IsDefined()) break;
        m_lstUnits.push_back(std::move(unit));
    }
    // Must follow the loop, because Selected is checked against the number of units just loaded:
    // three units allow 1 to 3.
    return ReadKeys();
}

bool CROSMETProfUnitType::ReadKeys() {
    CFTBase::ReadKeys();
    m_nSelected = ReadRanged(AppIni(), kProfile, m_strSection, u"Selected", 1,
                             static_cast<int>(m_lstUnits.size()));
    ShowError();
    return IsValid();
}

bool CROSMETProfUnitType::SaveSelection() {
    CFTBase::WriteKeys();
    WriteString(m_strSection, u"Selected", CUtility::IntToString(m_nSelected, 0));
    ShowError();
    return IsValid();
}

// Searches by the unit's value, not its name, and returns a position counted from 0, whereas
// m_nSelected counts from 1.
int CROSMETProfUnitType::FindUnit(WStringView value) const {
    for (size_t i = 0; i < m_lstUnits.size(); ++i)
        if (m_lstUnits[i]->m_strValue == value) return static_cast<int>(i);
    return -1;
}

WString CROSMETProfUnitType::GetUnitValue(int index) const {
    // Also catches the -1 that GetSelectedValue passes while nothing is selected, giving an empty
    // string.
    if (index < 0 || index >= static_cast<int>(m_lstUnits.size())) return WString();
    return m_lstUnits[static_cast<size_t>(index)]->m_strValue;
}

// --- Profile --------------------------------------------------------------------------------

CROSMETProfile::CROSMETProfile()
    : m_pIni(&AppIni()),
      m_pProfDefault(std::make_unique<CROSMETProfDefault>()),
      m_pVariableFlags(std::make_unique<CROSMETVariableFlags>()) {
    m_strProgramFolder = FromUtf8(App().program_folder);
    SetWritable(m_strIniFile, true);
    // The reader is shared by the application, so earlier contents are cleared before the profile
    // goes in. This only fills the reader; the objects get their values in Load.
    m_pIni->Clear();
    m_pIni->Load(m_strIniFile);
}

CROSMETProfile::~CROSMETProfile() {
    // The owned parts go first, so the file is made read-only as the last step.
    m_pProfDefault.reset();
    m_pVariableFlags.reset();
    m_lstUnitTypes.clear();
    SetWritable(m_strIniFile, false);
}

bool CROSMETProfile::ReadKeys() {
    CFTBase::ReadKeys();
    const WString s = u"FileHeader";
    m_strType = ReadString(*m_pIni, kProfile, s, u"Type", u"FRT_INI", {}, false, -1);
    m_strVersion = ReadRequired(*m_pIni, kProfile, s, u"Version");
    m_strCompany = ReadRequired(*m_pIni, kProfile, s, u"Company");
    m_strCreated = ReadRequired(*m_pIni, kProfile, s, u"Created");
    m_strComment = ReadRequired(*m_pIni, kProfile, s, u"Comment");
    ShowError();
    return IsValid();
}

// Runs in stages, each needing the one before: header, unit types, check for the required types,
// flags, defaults. The first stage to fail ends the load with false. Meant for one call per
// object, since unit types from an earlier call would count as repeated.
bool CROSMETProfile::Load() {
    CFTBase::Load();
    if (!ReadKeys()) return false;
    WString list = ReadRequired(*m_pIni, kProfile, u"UNITS", u"List");
    bool ok = true;
    for (WString item = ReadList(list); !item.empty() && ok; item = SplitList(list)) {
        if (FindUnitType(item)) {
            CErrorMessage::ShowMessage(IDS_INI_REPEATED_UNIT, true, u"\nUNITS\nList=" + item);
            ok = false;
        } else {
            auto type = std::make_unique<CROSMETProfUnitType>(item);
            ok = type->Load();
            // Stored even when its Load failed; ok is then false, which ends the loop and the
            // whole load.
            m_lstUnitTypes.push_back(std::move(type));
        }
    }
    if (!ok) return false;
    WString required = u"Linear,Angular,Temperature,Pressure";
    // Does not stop at the first gap, so each missing type gets its own message. A list of only
    // Linear and Angular gives two, for Temperature and Pressure.
    for (WString name = ReadList(required); !name.empty(); name = SplitList(required)) {
        if (!FindUnitType(name)) {
            CErrorMessage::ShowMessage(IDS_INI_NO_UNIT, true, m_strError);
            ok = false;
        }
    }
    if (!ok) return false;
    if (!m_pVariableFlags->Load()) return false;
    return m_pProfDefault->Load();
}

CROSMETProfUnitType* CROSMETProfile::FindUnitType(WStringView name) const {
    for (const auto& t : m_lstUnitTypes)
        if (t->m_strName == name) return t.get();
    return nullptr;
}

WString CROSMETProfile::GetSelectedUnit(WStringView type) const {
    const CROSMETProfUnitType* t = FindUnitType(type);
    return t ? t->GetSelectedValue() : WString();
}

int CROSMETProfile::GetUnitIndex(WStringView type, WStringView value) const {
    const CROSMETProfUnitType* t = FindUnitType(type);
    return t ? t->FindUnit(value) : -1;
}

WString CROSMETProfile::GetUnitName(WStringView type, int index) const {
    const CROSMETProfUnitType* t = FindUnitType(type);
    return t ? t->GetUnitValue(index) : WString();
}

void CROSMETProfile::SelectUnit(WStringView type, WStringView value) {
    CROSMETProfUnitType* t = FindUnitType(type);
    // A value that no unit has would store 0, which the next start refuses: keep the choice.
    if (!t) return;
    const int index = t->FindUnit(value);
    // Converts the position to the file's numbering: the second unit has index 1 and is stored as
    // 2.
    if (index >= 0) t->m_nSelected = index + 1;
}

bool CROSMETProfile::SaveUnits() {
    bool ok = true;
    for (const auto& t : m_lstUnitTypes)
        if (!t->SaveSelection()) ok = false;
    return ok;
}

void CROSMETProfile::SetLastActiveTemplate(const WString& instrument, const WString& name) {
    // Leaves m_strLastTemplate and m_strLastInstrument as they are; ReadLastActiveTemplate is what
    // fills them.
    WriteString(u"LastActiveTemplate", u"Template", name);
    WriteString(u"LastActiveTemplate", u"Instrument", instrument);
}

void CROSMETProfile::ReadLastActiveTemplate() {
    // The shared reader holds the template file after start-up, so read the profile itself.
    CIni ini;
    // Loading into a local reader leaves the contents of the shared one untouched.
    ini.Load(m_strIniFile);
    m_strLastTemplate =
        ReadString(ini, kProfile, u"LastActiveTemplate", u"Template", {}, {}, true, -1);
    m_strLastInstrument =
        ReadString(ini, kProfile, u"LastActiveTemplate", u"Instrument", {}, {}, true, -1);
}

}  // namespace rosmet
