/*
 * Declares two parallel families of settings objects over CFTBase, one for printf and one for
 * scanf. Each base holds the values its family shares and the section name, which the derived
 * constructors fix. Classes with values of their own override the loading and saving steps they
 * need, and the rest differ only in their section. The int fields start at 0 and hold file values
 * only after the keys have been read.
 */
#pragma once
// Default printf and scanf settings per data-type class, one profile section each.
#include "format_editor/model/ft_base.h"

namespace rosmet {

class CROSMETPrintFDefaultBase : public CFTBase {
public:
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    int m_nAlign = 0;
    // Read without a range check, so code that uses it cannot count on bounds.
    int m_nLength = 0;
    // Key names such as Length and FillCharacter recur across the classes; the section is what
    // keeps their values apart.
    WString m_strSection;

protected:
    // Protected, so an object can only be made through a derived class, which has to supply its
    // section.
    explicit CROSMETPrintFDefaultBase(WString section) : m_strSection(std::move(section)) {}
    int Read(const char16_t* key, bool check, int min, int max);
    void Write(const char16_t* key, int value);
};

class CROSMETScanFDefaultBase : public CFTBase {
public:
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    int m_nSubpressAssignment = 0;
    // Reading asks for the range 1 to 20.
    int m_nLength = 0;
    WString m_strSection;

protected:
    explicit CROSMETScanFDefaultBase(WString section) : m_strSection(std::move(section)) {}
    int Read(const char16_t* key, bool check, int min, int max);
    void Write(const char16_t* key, int value);
};

class CROSMETPrintFDefStrings : public CROSMETPrintFDefaultBase {
public:
    CROSMETPrintFDefStrings() : CROSMETPrintFDefaultBase(u"PrintFDefaultSettings_String") {}
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    int m_nPrecision = 0;
    int m_nFillCharacter = 0;
};

class CROSMETPrintFDefInteger : public CROSMETPrintFDefaultBase {
public:
    CROSMETPrintFDefInteger() : CROSMETPrintFDefaultBase(u"PrintFDefaultSettings_Integer") {}
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    int m_nFillCharacter = 0;
    int m_nSign = 0;
    // Reading asks for the range 0 to 2.
    int m_nBase = 0;
};

class CROSMETPrintFDefFloat : public CROSMETPrintFDefaultBase {
public:
    CROSMETPrintFDefFloat() : CROSMETPrintFDefaultBase(u"PrintFDefaultSettings_Float") {}
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    int m_nPrecision = 0;
    int m_nFillCharacter = 0;
    int m_nRepresentation = 0;
    int m_nSign = 0;
    int m_nAlternateFormat = 0;
};

// Adds no keys, so the inherited Load and Save handle Align and Length and nothing more.
class CROSMETPrintFDefChar : public CROSMETPrintFDefaultBase {
public:
    CROSMETPrintFDefChar() : CROSMETPrintFDefaultBase(u"PrintFDefaultSettings_Character") {}
};

class CROSMETScanFDefStrings : public CROSMETScanFDefaultBase {
public:
    CROSMETScanFDefStrings() : CROSMETScanFDefaultBase(u"ScanFDefaultSettings_String") {}
};

class CROSMETScanFDefInteger : public CROSMETScanFDefaultBase {
public:
    CROSMETScanFDefInteger() : CROSMETScanFDefaultBase(u"ScanFDefaultSettings_Integer") {}
    // Needed because the inherited Load stops after the base keys and would leave m_nBase at 0.
    bool Load() override;
    bool ReadKeys() override;
    int m_nBase = 0;  // read, never written
};

class CROSMETScanFDefFloat : public CROSMETScanFDefaultBase {
public:
    CROSMETScanFDefFloat() : CROSMETScanFDefaultBase(u"ScanFDefaultSettings_Float") {}
    bool Load() override;
    bool Save() override;
    bool ReadKeys() override;
    bool WriteKeys() override;
    // Reading asks for the range 0 to 2.
    int m_nRepresentation = 0;
};

class CROSMETScanFDefChar : public CROSMETScanFDefaultBase {
public:
    CROSMETScanFDefChar() : CROSMETScanFDefaultBase(u"ScanFDefaultSettings_Character") {}
};

}  // namespace rosmet
