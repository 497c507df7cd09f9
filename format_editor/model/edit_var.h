#pragma once
// One variable occurrence of a format string as the editor handles it: its conversion settings,
// the printf or scanf conversion they build, the reverse parse that accepts only that exact
// form, and the 9-character variable group.
#include "format_editor/model/profile.h"
#include "format_editor/model/wtext.h"

namespace rosmet {

class CFTPoolVariable;

class CROSMETEditVar {
public:
    // Takes the next occurrence off the text and the groups (see the .cpp); success 1 when it
    // was taken over.
    CROSMETEditVar(WString& text, WString& groups, int& success, bool output);
    CROSMETEditVar(unsigned code, bool output);

    WString GetVariableName() const;
    WString GetConversionSpec() const;
    WString GetCodeString() const;
    void SetDefaults(int data_type);
    bool ParseOutputSpec(WStringView spec);
    bool ParseInputSpec(WStringView spec);
    static bool FindConversion(WStringView text, int& start, int& end);
    void UpdateFlags() {}

    int m_nCode = 0;
    int Align = -1;
    int Representation = -1;
    int Sign = -1;
    int Length = 0;
    int Precision = 0;
    int FillCharacter = -1;
    int AlternateFormat = -1;
    int SubpressAssignment = -1;
    int m_nClass = 0;  // 1 integer, 2 floating, 3 string, 4 character
    int m_nWidthClass = 0;
    bool m_bOutput = true;
    CROSMETVariableFlags m_flags;
    CROSMETProfDefault* m_pDefaults = nullptr;
    const CFTPoolVariable* m_pPoolVariable = nullptr;

private:
    void Attach(unsigned code);
    int DataType() const;
};

}  // namespace rosmet
