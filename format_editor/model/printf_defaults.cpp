/*
 * Moves the printf and scanf default settings between the objects' int fields and the keys of each
 * object's own profile section. The two base classes handle the keys their family shares; the
 * macro gives four derived classes a Load and Save that run the base level first and their own
 * keys second, and CROSMETScanFDefInteger has the same two steps for loading alone. A derived
 * ReadKeys or WriteKeys covers just its own level, so a caller that wants both levels must go
 * through Load or Save.
 */
#include "format_editor/model/printf_defaults.h"

#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {
constexpr int kProfile = 0;  // file kind of the profile
}

// Fixes the last two arguments of ReadInt to false and 0; a key that needs other values there, as
// Length does, calls ReadInt directly. Callers that turn check off pass 0, 0 as the range.
int CROSMETPrintFDefaultBase::Read(const char16_t* key, bool check, int min, int max) {
    return ReadInt(AppIni(), kProfile, m_strSection, key, check, min, max, false, 0);
}
void CROSMETPrintFDefaultBase::Write(const char16_t* key, int value) {
    WriteString(m_strSection, key, CUtility::IntToString(value, 0));
}
int CROSMETScanFDefaultBase::Read(const char16_t* key, bool check, int min, int max) {
    return ReadInt(AppIni(), kProfile, m_strSection, key, check, min, max, false, 0);
}
void CROSMETScanFDefaultBase::Write(const char16_t* key, int value) {
    WriteString(m_strSection, key, CUtility::IntToString(value, 0));
}

// Printf base: Align and Length.
bool CROSMETPrintFDefaultBase::Load() {
    CFTBase::Load();
    // The qualified name keeps this call at the base level. A plain ReadKeys() is virtual and
    // would run the derived version, leaving Align and Length unread.
    return CROSMETPrintFDefaultBase::ReadKeys();
}
bool CROSMETPrintFDefaultBase::ReadKeys() {
    CFTBase::ReadKeys();
    m_nAlign = Read(u"Align", true, 0, 1);
    // No range is requested for this Length, while the scanf Length below asks for 1 to 20.
    m_nLength = ReadInt(AppIni(), kProfile, m_strSection, u"Length", false, 0, 0, true, -1);
    ShowError();
    return IsValid();
}
bool CROSMETPrintFDefaultBase::Save() {
    CFTBase::Save();
    // Qualified for the same reason as in Load: a virtual call would write the derived keys twice
    // and Align and Length not at all.
    return CROSMETPrintFDefaultBase::WriteKeys();
}
bool CROSMETPrintFDefaultBase::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"Align", m_nAlign);
    Write(u"Length", m_nLength);
    ShowError();
    return IsValid();
}

// Scanf base: SubpressAssignment and Length.
bool CROSMETScanFDefaultBase::Load() {
    CFTBase::Load();
    return CROSMETScanFDefaultBase::ReadKeys();
}
bool CROSMETScanFDefaultBase::ReadKeys() {
    CFTBase::ReadKeys();
    m_nSubpressAssignment = Read(u"SubpressAssignment", true, 0, 1);
    m_nLength = ReadInt(AppIni(), kProfile, m_strSection, u"Length", true, 1, 20, true, -1);
    ShowError();
    return IsValid();
}
bool CROSMETScanFDefaultBase::Save() {
    CFTBase::Save();
    return CROSMETScanFDefaultBase::WriteKeys();
}
bool CROSMETScanFDefaultBase::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"SubpressAssignment", m_nSubpressAssignment);
    Write(u"Length", m_nLength);
    ShowError();
    return IsValid();
}

// The classes with keys of their own: the base level first, then their own level.
#define ROSMET_TWO_LEVEL(Class, Base)    \
    bool Class::Load() {                 \
        if (!Base::Load()) return false; \
        return ReadKeys();               \
    }                                    \
    bool Class::Save() {                 \
        if (!Base::Save()) return false; \
        return WriteKeys();              \
    }

// As an example, CROSMETPrintFDefStrings::Load gets Align and Length from the base, then Precision
// and FillCharacter from its own ReadKeys. If the base level returns false, the class's own keys
// are not touched.
ROSMET_TWO_LEVEL(CROSMETPrintFDefStrings, CROSMETPrintFDefaultBase)
ROSMET_TWO_LEVEL(CROSMETPrintFDefInteger, CROSMETPrintFDefaultBase)
ROSMET_TWO_LEVEL(CROSMETPrintFDefFloat, CROSMETPrintFDefaultBase)
ROSMET_TWO_LEVEL(CROSMETScanFDefFloat, CROSMETScanFDefaultBase)
#undef ROSMET_TWO_LEVEL

bool CROSMETPrintFDefStrings::ReadKeys() {
    // Goes straight to CFTBase, skipping the direct base, because Load has already read Align and
    // Length by this point.
    CFTBase::ReadKeys();
    m_nPrecision = Read(u"Precision", false, 0, 0);
    m_nFillCharacter = Read(u"FillCharacter", true, 0, 1);
    ShowError();
    return IsValid();
}
bool CROSMETPrintFDefStrings::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"Precision", m_nPrecision);
    Write(u"FillCharacter", m_nFillCharacter);
    ShowError();
    return IsValid();
}

bool CROSMETPrintFDefInteger::ReadKeys() {
    CFTBase::ReadKeys();
    m_nFillCharacter = Read(u"FillCharacter", true, 0, 1);
    m_nSign = Read(u"Sign", true, 0, 1);
    // Three choices, 0 to 2, unlike the two-way keys above.
    m_nBase = Read(u"Base", true, 0, 2);
    ShowError();
    return IsValid();
}
bool CROSMETPrintFDefInteger::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"FillCharacter", m_nFillCharacter);
    Write(u"Sign", m_nSign);
    Write(u"Base", m_nBase);
    ShowError();
    return IsValid();
}

bool CROSMETPrintFDefFloat::ReadKeys() {
    CFTBase::ReadKeys();
    m_nPrecision = Read(u"Precision", false, 0, 0);
    m_nFillCharacter = Read(u"FillCharacter", true, 0, 1);
    m_nSign = Read(u"Sign", true, 0, 1);
    m_nRepresentation = Read(u"Representation", true, 0, 2);
    m_nAlternateFormat = Read(u"AlternateFormat", true, 0, 1);
    ShowError();
    return IsValid();
}
bool CROSMETPrintFDefFloat::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"Precision", m_nPrecision);
    Write(u"FillCharacter", m_nFillCharacter);
    Write(u"Sign", m_nSign);
    Write(u"Representation", m_nRepresentation);
    Write(u"AlternateFormat", m_nAlternateFormat);
    ShowError();
    return IsValid();
}

bool CROSMETScanFDefInteger::Load() {
    // Spelled out because the macro would also define Save, which this class does not declare.
    // Saving therefore uses the base version, which writes SubpressAssignment and Length.
    if (!CROSMETScanFDefaultBase::Load()) return false;
    return ReadKeys();
}
bool CROSMETScanFDefInteger::ReadKeys() {
    CFTBase::ReadKeys();
    // Read without a range check, unlike the printf Base with its 0 to 2.
    m_nBase = Read(u"Base", false, 0, 0);
    ShowError();
    return IsValid();
}

bool CROSMETScanFDefFloat::ReadKeys() {
    CFTBase::ReadKeys();
    m_nRepresentation = Read(u"Representation", true, 0, 2);
    ShowError();
    return IsValid();
}
bool CROSMETScanFDefFloat::WriteKeys() {
    CFTBase::WriteKeys();
    Write(u"Representation", m_nRepresentation);
    ShowError();
    return IsValid();
}

}  // namespace rosmet
