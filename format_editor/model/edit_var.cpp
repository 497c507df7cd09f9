/*
 * Turns one variable of a format string into a printf or scanf conversion and back. A constructor
 * looks up the pool variable and the profile for a code and loads the defaults of its data type;
 * given text and groups, it then parses the first conversion in the text and puts a marked name
 * token in its place. Both parsers end by rebuilding the conversion with GetConversionSpec and
 * comparing it with their input, so a change to the builder also changes what is accepted. The
 * data type sets the class, and the class steers the defaults, the builder and the parsers.
 */
#include "format_editor/model/edit_var.h"

#include <algorithm>

#include "format_editor/model/format_slots.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {

// Variables whose unit choice defaults to the instrument's own unit class.
bool TakesWidthClass12(int code) {
    static const int codes[] = {21, 22, 24, 609, 631, 632, 633, 634, 655, 658, 901, 953};
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

// Without a template manager, or when its lookup gives null, DataType returns 0 and SetDefaults
// then sets class 0. The flags are copied, so this occurrence can change its own, while
// m_pDefaults only points at the settings the profile hands out and must not outlive them.
void CROSMETEditVar::Attach(unsigned code) {
    m_nCode = static_cast<int>(code);
    CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    m_pPoolVariable = manager ? manager->FindPoolVariable(m_nCode) : nullptr;
    if (CROSMETProfile* profile = App().m_pProfile.get()) {
        m_pDefaults = profile->GetProfDefault();
        m_flags = *profile->GetVariableFlags();
    }
}

int CROSMETEditVar::DataType() const {
    return m_pPoolVariable ? m_pPoolVariable->m_nType : 0;
}

// Attach has to run first: the width class test reads m_nCode, and DataType reads the pool
// variable found there. m_bOutput is set even earlier because SetDefaults uses it to choose
// between printf and scanf defaults.
CROSMETEditVar::CROSMETEditVar(unsigned code, bool output) : m_bOutput(output) {
    Attach(code);
    m_nWidthClass = TakesWidthClass12(m_nCode) ? 12 : 0;
    SetDefaults(DataType());
}

// The group is taken off the groups even when the occurrence fails. The text stays as it was if
// the code has no pool variable or no conversion is found.
CROSMETEditVar::CROSMETEditVar(WString& text, WString& groups, int& success, bool output)
    : m_bOutput(output) {
    success = 1;
    const WString group = groups.substr(0, 9);
    groups.erase(0, group.size());
    // The last three digits are the code: "100209021" leaves 21. Nine digits still fit in an int.
    Attach(static_cast<unsigned>(CUtility::StringToInt(group) % 1000));
    if (!m_pPoolVariable) {
        success = 0;
        return;
    }
    // The first digit replaces the flag bits that Attach copied from the profile.
    if (!group.empty() && IsDigit(group[0])) m_flags.SetBits(static_cast<uint8_t>(group[0] - u'0'));
    m_nWidthClass = group.size() >= 3 ? CUtility::StringToInt(group.substr(1, 2)) : 0;
    // A stored 00 counts as no choice, so "100209021" with code 21 gets width class 12.
    if (m_nWidthClass == 0 && TakesWidthClass12(m_nCode)) m_nWidthClass = 12;
    // The defaults go in before the parse, because the parsers need the class set here and
    // overwrite only some of the settings.
    SetDefaults(DataType());
    int start = 0, end = 0;
    if (!FindConversion(text, start, end)) {
        success = 0;
        return;
    }
    const WString spec =
        text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
    success = (output ? ParseOutputSpec(spec) : ParseInputSpec(spec)) ? 1 : 0;
    // The token goes in even when the parse failed, so success 0 can come with a changed text.
    text.replace(static_cast<size_t>(start), spec.size(),
                 u"\u0001" + GetVariableName() + u"\u0002");
}

WString CROSMETEditVar::GetVariableName() const {
    WString name = m_pPoolVariable ? m_pPoolVariable->m_strName : WString();
    // The name stands between the token markers: no control character may end it early.
    std::erase_if(name, [](char16_t c) { return c < 32; });
    return name;
}

// Everything is cleared first, so a setting the class does not use keeps -1 (0 for Length and
// Precision) instead of a value from an earlier type. Types outside 1 to 12 give class 0, for
// which both parsers fail because the builder returns an empty string.
void CROSMETEditVar::SetDefaults(int data_type) {
    Align = Representation = Sign = -1;
    Length = Precision = 0;
    FillCharacter = AlternateFormat = SubpressAssignment = -1;
    if (data_type >= 1 && data_type <= 7)
        m_nClass = 1;
    else if (data_type >= 8 && data_type <= 10)
        m_nClass = 2;
    else if (data_type == 11)
        m_nClass = 3;
    else if (data_type == 12)
        m_nClass = 4;
    else {
        m_nClass = 0;
        return;
    }
    // Without a profile the class is still set and the settings keep their cleared values.
    if (!m_pDefaults) return;
    CROSMETProfDefault& d = *m_pDefaults;
    if (m_bOutput) {
        switch (m_nClass) {
            case 1:
                Align = d.m_printfInteger.m_nAlign, Length = d.m_printfInteger.m_nLength;
                FillCharacter = d.m_printfInteger.m_nFillCharacter,
                Sign = d.m_printfInteger.m_nSign;
                break;
            case 2:
                Align = d.m_printfFloat.m_nAlign, Length = d.m_printfFloat.m_nLength;
                Precision = d.m_printfFloat.m_nPrecision;
                FillCharacter = d.m_printfFloat.m_nFillCharacter;
                Representation = d.m_printfFloat.m_nRepresentation, Sign = d.m_printfFloat.m_nSign;
                AlternateFormat = d.m_printfFloat.m_nAlternateFormat;
                break;
            case 3:
                Align = d.m_printfStrings.m_nAlign, Length = d.m_printfStrings.m_nLength;
                Precision = d.m_printfStrings.m_nPrecision;
                FillCharacter = d.m_printfStrings.m_nFillCharacter;
                break;
            case 4:
                Align = d.m_printfChar.m_nAlign, Length = d.m_printfChar.m_nLength;
                break;
        }
    } else {
        // The casts give the conditional chain one common pointer type. The base holds just the
        // shared settings, which is why Representation is read separately for class 2.
        const CROSMETScanFDefaultBase* s =
            m_nClass == 1   ? static_cast<CROSMETScanFDefaultBase*>(&d.m_scanfInteger)
            : m_nClass == 2 ? &d.m_scanfFloat
            : m_nClass == 3 ? static_cast<CROSMETScanFDefaultBase*>(&d.m_scanfStrings)
                            : &d.m_scanfChar;
        Length = s->m_nLength;
        SubpressAssignment = s->m_nSubpressAssignment;
        if (m_nClass == 2) Representation = d.m_scanfFloat.m_nRepresentation;
    }
}

// The flag order is fixed as #, +, -, 0, and a Length of 0 or -1 writes no width. Type 8 with Sign
// 1, Align 1, Length 8, Precision 3 and no zero fill gives "%+-8.3f".
WString CROSMETEditVar::GetConversionSpec() const {
    if (m_nClass == 0) return WString();
    const int type = DataType();
    WString flags, precision, letters;
    bool has_precision = false;
    if (m_bOutput) {
        switch (m_nClass) {
            case 1:
                if (Sign == 1) flags += u"+";
                if (Align == 1) flags += u"-";
                if (FillCharacter == 0) flags += u"0";
                // Integers are written as a floating conversion without decimals, whatever
                // Precision holds: Length 6 and Sign 1 give "%+6.0f".
                has_precision = true, precision = u"0", letters = u"f";
                break;
            case 2:
                if (AlternateFormat == 1) flags += u"#";
                if (Sign == 1) flags += u"+";
                if (Align == 1) flags += u"-";
                if (FillCharacter == 0) flags += u"0";
                if (Precision >= 0) has_precision = true, precision = ToW(Precision);
                // Type 9 is decided before Representation is looked at, so the exponent forms have
                // no effect on it.
                letters = type == 9             ? u"lf"
                          : Representation == 1 ? u"e"
                          : Representation == 2 ? u"E"
                                                : u"f";
                break;
            case 3:
                if (Align == 1) flags += u"-";
                if (FillCharacter == 0) flags += u"0";
                if (Precision >= 0) has_precision = true, precision = ToW(Precision);
                letters = u"s";
                break;
            case 4:
                if (Align == 1) flags += u"-";
                // Precision 1 limits the string conversion to one character. FillCharacter is left
                // out here, so "%05.1s" parses for a string variable but not for a character one.
                has_precision = true, precision = u"1", letters = u"s";
                break;
        }
    } else {
        if (SubpressAssignment == 1) flags += u"*";
        switch (m_nClass) {
            case 1: {
                // Indexed by data type minus one: type 1 gives "hu", type 6 "ld". The list of
                // two-letter types in ParseInputSpec must agree with this table.
                static const char16_t* ints[] = {u"hu", u"hd", u"u", u"d", u"lu", u"ld", u"ld"};
                letters = type >= 1 && type <= 7 ? ints[type - 1] : u"d";
                break;
            }
            case 2:
                letters = type == 9             ? u"lf"
                          : Representation == 1 ? u"e"
                          : Representation == 2 ? u"E"
                                                : u"f";
                break;
            case 3:
                letters = u"s";
                break;
            case 4:
                letters = u"c";
                break;
        }
    }
    WString spec = u"%" + flags;
    if (Length > 0) spec += ToW(Length);
    if (has_precision) spec += u"." + precision;
    return spec + letters;
}

// Same layout as the constructor reads: flags, width class (2), unit, data type (2), code (3).
// Flags 1, width class 12, unit 2, type 9 and code 21 give "112209021". It stays at nine
// characters only while flags and unit are single digits.
WString CROSMETEditVar::GetCodeString() const {
    const int unit = m_pPoolVariable ? m_pPoolVariable->m_nUnitType : 0;
    return ToW(m_flags.GetBits()) + CUtility::IntToString(m_nWidthClass, 2) + ToW(unit) +
           CUtility::IntToString(DataType(), 2) + CUtility::IntToString(m_nCode, 3);
}

// Both positions are inclusive. They mean something only when the result is true, since start may
// already be set when no closing letter follows.
bool CROSMETEditVar::FindConversion(WStringView text, int& start, int& end) {
    start = end = -1;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'%') {
            ++i;
            continue;
        }
        size_t run = 0;
        while (i + run < text.size() && text[i + run] == u'%') ++run;
        // Pairs of percent signs are literal, so only an odd run opens a conversion, at its last
        // sign: in "%%%5.0f" the run is 3 and start is 2. A run that ends the text opens nothing.
        if (run % 2 == 1 && i + run < text.size()) {
            start = static_cast<int>(i + run - 1);
            break;
        }
        i += run;
    }
    if (start < 0) return false;
    // The length letters h and l are not in the set, so "%lf" ends at f and "%hd" at d.
    const size_t e = text.find_first_of(u"feEsudc", static_cast<size_t>(start));
    if (e == WStringView::npos) return false;
    end = static_cast<int>(e);
    return true;
}

// Reads the settings loosely and leaves strictness to the comparison at the end. SetDefaults must
// have set the class before, and a false result leaves the settings partly changed.
bool CROSMETEditVar::ParseOutputSpec(WStringView spec) {
    if (spec.size() < 2) return false;
    Align = 0;
    Length = -1;
    if (m_nClass == 1) Sign = 0, FillCharacter = 1;
    if (m_nClass == 2) FillCharacter = 1, Sign = 0, AlternateFormat = 0;
    if (m_nClass == 3) FillCharacter = 1;
    const size_t dot = spec.find(u'.');
    if (dot == WStringView::npos || dot < 1) return false;
    WString before(spec.substr(0, dot));
    WString width = CUtility::TrailingDigits(before);
    const WString rest = before.substr(0, before.size() - width.size());
    // A leading zero is the fill flag and not part of the width: "%-08.3f" gives FillCharacter 0,
    // Length 8, Align 1 and Precision 3, while "%0.3f" leaves Length at -1.
    if (!width.empty() && width[0] == u'0') {
        FillCharacter = 0;
        width.erase(0, 1);
    }
    if (!width.empty()) Length = CUtility::StringToInt(width);
    for (char16_t c : rest) {
        if (c == u'#') AlternateFormat = 1;
        if (c == u'+') Sign = 1;
        if (c == u'-') Align = 1;
    }
    const WStringView after = spec.substr(dot + 1);
    const WString digits = CUtility::LeadingDigits(after);
    if (!digits.empty()) Precision = CUtility::StringToInt(digits);
    if (m_nClass == 2 && !after.empty()) {
        const char16_t last = after.back();
        if (last == u'e') Representation = 1;
        if (last == u'E') Representation = 2;
        if (last == u'f') Representation = 0;
    }
    // This rejects whatever the builder would not write, such as "%-+6.0f" with its flags in the
    // wrong order, or "%5.2f" for an integer.
    if (GetConversionSpec() != spec) return false;
    return (Length == -1 || Length > 0) && Precision >= 0;
}

bool CROSMETEditVar::ParseInputSpec(WStringView spec) {
    if (spec.size() < 2) return false;
    const int type = DataType();
    // The ending has to be cut off at its exact size so that the width digits stand last: "%*5hd"
    // for type 2 leaves "%*5", hence Length 5 and SubpressAssignment 1.
    const size_t letters =
        (type == 1 || type == 2 || type == 5 || type == 6 || type == 7 || type == 9) ? 2 : 1;
    Length = -1;
    SubpressAssignment = 0;
    if (spec.size() < letters) return false;
    const WString body(spec.substr(0, spec.size() - letters));
    const WString width = CUtility::TrailingDigits(body);
    if (!width.empty()) Length = CUtility::StringToInt(width);
    if (body.substr(0, body.size() - width.size()).find(u'*') != WString::npos)
        SubpressAssignment = 1;
    if (m_nClass == 2) {
        const char16_t last = spec.back();
        if (last == u'e') Representation = 1;
        if (last == u'E') Representation = 2;
        if (last == u'f') Representation = 0;
    }
    if (GetConversionSpec() != spec) return false;
    // A width may be absent, but if given it must lie in 1 to 20; "%25s" matches the builder and
    // is still refused.
    return Length == -1 || (Length >= 1 && Length <= 20);
}

}  // namespace rosmet
