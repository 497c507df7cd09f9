/*
 * Holds the profile as a tree with CROSMETProfile at the root, which owns the defaults, the flags
 * and the unit types, and each unit type owns its units. The getters and FindUnitType hand out
 * plain pointers into this tree, so those must not outlive the profile. Unit choices and flags are
 * looked up by name and changed in memory, with separate calls to save them.
 */
#pragma once
// The profile "ROSMET.ini": unit types with their units, default scalings and values, printf and
// scanf defaults, variable flags, and the last active template.
#include <memory>
#include <vector>

#include "format_editor/model/ft_base.h"
#include "format_editor/model/printf_defaults.h"

namespace rosmet {

// A forward declaration is enough, as the header only holds a pointer to the reader.
class CIni;

struct VariableFlag {
    WString name;
    // Either 0 or 1 when read from the file, but the bit's own value after SetBits, so test it
    // against zero. The defaulted comparison sees 1 and 4 as different although both mean set.
    int32_t value = 0;
    int32_t valid = 0;
    bool operator==(const VariableFlag&) const = default;
};

class CROSMETVariableFlags : public CFTBase {
public:
    CROSMETVariableFlags() = default;
    // Hands the work to operator=, so a new field has to be added there to be copied at all.
    CROSMETVariableFlags(const CROSMETVariableFlags& other) : CFTBase(other) { *this = other; }
    CROSMETVariableFlags& operator=(const CROSMETVariableFlags& other);

    bool Load() override;
    bool ReadKeys() override;
    bool Save() override;

    int GetCount() const { return static_cast<int>(m_vecFlags.size()); }
    VariableFlag* GetAt(int index);
    VariableFlag* FindFlag(WStringView name);
    int GetFlagValue(WStringView name);
    void SetFlagValue(WStringView name, int value);
    uint8_t GetBits() const;
    void SetBits(uint8_t bits);

private:
    // Order matters: the position decides both the bit in GetBits and the number in the file's
    // keys.
    std::vector<VariableFlag> m_vecFlags;
    WString m_strSection = u"FLAGS";
};

class CROSMETProfDefault : public CFTBase {
public:
    bool Load() override;
    bool ReadKeys() override;
    bool WriteDefaults();

    // Numbers are held as the text found in the file.
    WString m_strAngular, m_strLinear, m_strTemperature, m_strPressure;
    WString m_strFloatValue, m_strIntegerValue, m_strStringValue;
    CROSMETPrintFDefStrings m_printfStrings;
    CROSMETPrintFDefInteger m_printfInteger;
    CROSMETPrintFDefFloat m_printfFloat;
    CROSMETPrintFDefChar m_printfChar;
    CROSMETScanFDefStrings m_scanfStrings;
    CROSMETScanFDefInteger m_scanfInteger;
    CROSMETScanFDefFloat m_scanfFloat;
    CROSMETScanFDefChar m_scanfChar;
};

class CROSMETProfUnitSelItem : public CFTBase {
public:
    CROSMETProfUnitSelItem(WString section, int n)
        : m_strSection(std::move(section)), m_nIndex(n) {}
    bool Load() override;
    bool ReadKeys() override;
    // False until a non-empty unit name has been read; the loading loop uses it to find the end of
    // the list.
    bool IsDefined() const { return !m_strUnit.empty(); }
    WString m_strUnit;
    WString m_strValue;
    int m_nCode = 0;
    WString m_strSection;
    // Counts from 1 and forms the key names: 2 reads Unit2, Value2 and Code2.
    int m_nIndex;
};

class CROSMETProfUnitType : public CFTBase {
public:
    // The section follows from the name, so type Linear reads its units from UNITS_Linear.
    explicit CROSMETProfUnitType(WString name) : m_strName(name), m_strSection(u"UNITS_" + name) {}
    bool Load() override;
    bool ReadKeys() override;
    bool SaveSelection();
    const std::vector<std::unique_ptr<CROSMETProfUnitSelItem>>& GetUnits() const {
        return m_lstUnits;
    }
    int FindUnit(WStringView value) const;
    WString GetUnitValue(int index) const;
    WString GetSelectedValue() const { return GetUnitValue(m_nSelected - 1); }

    WString m_strName;
    // Counts from 1, with 0 meaning no selection read yet; subtract 1 to index the units.
    int m_nSelected = 0;
    WString m_strSection;

private:
    std::vector<std::unique_ptr<CROSMETProfUnitSelItem>> m_lstUnits;
};

class CROSMETProfile : public CFTBase {
public:
    // Clears the read-only mark of the file and loads it into the application's CIni.
    CROSMETProfile();
    // Marks the file read-only again, as between runs.
    ~CROSMETProfile() override;
    CROSMETProfile(const CROSMETProfile&) = delete;
    // A copy's destructor would mark the file read-only while the first object is still in use.
    CROSMETProfile& operator=(const CROSMETProfile&) = delete;

    bool Load() override;
    bool ReadKeys() override;

    CROSMETProfDefault* GetProfDefault() { return m_pProfDefault.get(); }
    CROSMETVariableFlags* GetVariableFlags() { return m_pVariableFlags.get(); }
    WString GetProgramFolder() const { return m_strProgramFolder; }
    // Returns null for an unknown name. The types are held by unique_ptr, so a pointer stays valid
    // when the list grows.
    CROSMETProfUnitType* FindUnitType(WStringView name) const;
    WString GetSelectedUnit(WStringView type) const;
    // Counts from 0 and gives -1 if either the type or the value is unknown.
    int GetUnitIndex(WStringView type, WStringView value) const;
    WString GetUnitName(WStringView type, int index) const;
    void SelectUnit(WStringView type, WStringView value);
    bool SaveUnits();
    void SetLastActiveTemplate(const WString& instrument, const WString& name);
    void ReadLastActiveTemplate();
    const std::vector<std::unique_ptr<CROSMETProfUnitType>>& GetUnitTypes() const {
        return m_lstUnitTypes;
    }

    WString m_strType, m_strVersion, m_strCompany, m_strCreated, m_strComment;
    WString m_strLastInstrument, m_strLastTemplate;

private:
    // Not owned: points at the application's shared reader, whose contents may be replaced after
    // start-up.
    CIni* m_pIni;
    std::unique_ptr<CROSMETProfDefault> m_pProfDefault;
    WString m_strProgramFolder;
    std::unique_ptr<CROSMETVariableFlags> m_pVariableFlags;
    std::vector<std::unique_ptr<CROSMETProfUnitType>> m_lstUnitTypes;
};

}  // namespace rosmet
