/*
 * Keeps one format in memory and translates between its records and the texts that the views work
 * with. Each string is addressed by an eight-digit item code made of direction, kind, block type
 * and a running number, or of an application number for software strings. LoadFormat reads the
 * file, gives each record its code and then runs CDocFormatCheck, which looks strings up by those
 * codes. Variables travel as groups of nine digits, written by GetFormatString and read back by
 * AddVariables. The preview fills a scratch record instead, so the stored strings stay as they
 * are.
 */
#include "format_editor/model/doc_format.h"

#include "format_editor/model/doc_format_check.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/utility.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace rosmet {
namespace {

// The second character alone decides, so "#W" and "&W" both give 1. A result of 0 means that the
// tag names no unit, which the callers use as their test.
int UnitType(WStringView tag) {
    if (tag.size() != 2) return 0;
    switch (tag[1]) {
        case u'W':
            return 1;
        case u'L':
            return 2;
        case u'T':
            return 3;
        case u'P':
            return 4;
        default:
            return 0;
    }
}

// "%s" placeholders of a message text filled in order.
WString Fill(WString text, std::initializer_list<WString> values) {
    size_t from = 0;
    for (const WString& v : values) {
        const size_t pos = text.find(u"%s", from);
        if (pos == WString::npos) break;
        text.replace(pos, 2, v);
        // The search goes on behind the inserted value, so a "%s" inside a file name or status
        // text is not taken for a placeholder.
        from = pos + v.size();
    }
    return text;
}

}  // namespace

void ShowDocumentMessage(unsigned id, WString text, bool is_error) {
    // The bracket has to stay in scope until MessageBox returns, since it is the object's lifetime
    // that surrounds the box.
    const ActiveBracket active;
    const unsigned icon = is_error ? platform::MB_ICONSTOP : 0u;
    platform::MessageBox({ToUtf8(text), {}, platform::MB_OK | icon, id});
}

CDocFormat::CDocFormat(CPSEngineWin32& engine)
    : m_pFormat(std::make_unique<CFormatEx>()),
      m_engine(engine),
      m_preview(std::make_unique<char16_t[]>(kPrintBufferSize)),
      m_scratch(std::make_unique<PoolStringRecord>()) {
    // The profile defaults are fetched once, here. A document made while there is no profile keeps
    // a null pointer, and NewFormat then leaves out the scales and default values.
    if (CROSMETProfile* p = App().m_pProfile.get()) m_pProfDefault = p->GetProfDefault();
    m_engine.SetFormat(m_pFormat.get());
}

CDocFormat::~CDocFormat() {
    // The engine holds a plain pointer to the format. This body runs before the members are
    // destroyed, so the format still exists while the engine lets go of it.
    m_engine.ForgetFormat(m_pFormat.get());
}

bool CDocFormat::SetFileHeader(WStringView tag, WStringView value) {
    CFormatEx& f = *m_pFormat;
    if (tag == u"%N") {
        f.SetName(value);
    } else if ((tag.starts_with(u"#") || tag.starts_with(u"&")) && UnitType(tag)) {
        // A '#' tag stores one character, the low byte of the value's first one, or 0 for an empty
        // value; a '&' tag stores a number.
        if (tag[0] == u'#')
            f.SetUnitChar(UnitType(tag), value.empty() ? 0 : static_cast<char>(value[0] & 0xFF));
        else
            f.SetScale(UnitType(tag), CUtility::StringToDouble(value));
    } else if (tag == u"@Dd") {
        // The data type numbers 8, 1 and 11 behind "@Dd", "@Df" and "@Ds" must be the same here
        // and in GetFileHeader, or a value would be read back from another type.
        f.SetDefaultValue(8, value);
    } else if (tag == u"@Df") {
        f.SetDefaultValue(1, value);
    } else if (tag == u"@Ds") {
        f.SetDefaultValue(11, value);
    } else {
        ShowDocumentMessage(0, u"programming error in CDocFormat::SetFileHeader", false);
        return false;
    }
    return true;
}

bool CDocFormat::GetFileHeader(WStringView tag, WString& value) {
    CFormatEx& f = *m_pFormat;
    if (tag == u"%N") {
        value = f.GetName();
    } else if ((tag.starts_with(u"#") || tag.starts_with(u"&")) && UnitType(tag)) {
        // The cast to unsigned char keeps a unit character above 127 in one byte: 0xB0 stays
        // 0x00B0, where a signed char would widen to 0xFFB0.
        if (tag[0] == u'#')
            value = WString(1, static_cast<unsigned char>(f.GetUnitChar(UnitType(tag))));
        else
            value = CUtility::FormatDouble(f.GetScale(UnitType(tag)), 8);
    } else if (tag == u"@Dd") {
        value = f.GetDefaultValue(8);
    } else if (tag == u"@Df") {
        value = f.GetDefaultValue(1);
    } else if (tag == u"@Ds") {
        value = f.GetDefaultValue(11);
    } else {
        ShowDocumentMessage(0, u"programming error in CDocFormat::GetFileHeader", false);
        return false;
    }
    return true;
}

bool CDocFormat::NewFormat() {
    // Without a template no slots are reserved, and the instrument and format type stay empty.
    m_pFormat->Reserve(m_pTemplate ? m_pTemplate->GetTotalStrCount() : 0);
    FormatFileHeader h;
    h.file_type = u"FRT";
    h.instrument = m_pTemplate ? m_pTemplate->m_strInstrument : WString();
    h.version = u"1.00";
    h.author = LoadString(IDS_TITLE);
    h.company = LoadString(IDS_COMPANY);
    h.date_created = CUtility::TodayText();
    h.about = LoadString(IDS_ABOUT);
    h.format_type = m_pTemplate ? m_pTemplate->m_strName : WString();
    m_pFormat->SetHeader(h);
    if (CROSMETProfile* profile = App().m_pProfile.get()) {
        SetFileHeader(u"#W", profile->GetSelectedUnit(u"Angular"));
        SetFileHeader(u"#L", profile->GetSelectedUnit(u"Linear"));
        SetFileHeader(u"#T", profile->GetSelectedUnit(u"Temperature"));
        SetFileHeader(u"#P", profile->GetSelectedUnit(u"Pressure"));
    }
    // The units come from the user's selection in the profile, the scales and default values from
    // the profile defaults. Either source may be missing, and its items are then left as they are.
    if (m_pProfDefault) {
        SetFileHeader(u"&W", m_pProfDefault->m_strAngular);
        SetFileHeader(u"&L", m_pProfDefault->m_strLinear);
        SetFileHeader(u"&T", m_pProfDefault->m_strTemperature);
        SetFileHeader(u"&P", m_pProfDefault->m_strPressure);
        SetFileHeader(u"@Dd", m_pProfDefault->m_strFloatValue);
        SetFileHeader(u"@Df", m_pProfDefault->m_strIntegerValue);
        SetFileHeader(u"@Ds", m_pProfDefault->m_strStringValue);
    }
    return true;
}

// The header is read through the document's own format, not through a temporary one. On failure
// the name is empty.
bool CDocFormat::ReadTemplateName(const std::string& path, WString& name) {
    if (m_pFormat->ReadHeader(path.c_str(), true) != kOk) {
        name.clear();
        return false;
    }
    name = m_pFormat->GetFormatType();
    return true;
}

// The order matters: the slots are reserved before the read, and the item codes are set before the
// checks that search by them. When a step after the read fails, the strings that were read stay in
// the format, so a caller that gets false must not go on using it as a valid document.
bool CDocFormat::LoadFormat(const std::string& path) {
    const int slots = m_pTemplate ? m_pTemplate->GetTotalStrCount() : 0;
    m_pFormat->Reserve(slots);
    const unsigned s = m_pFormat->Read(path.c_str());
    if (s != kOk) {
        ShowDocumentMessage(IDS_LOAD_FAILED,
                            Fill(LoadString(IDS_LOAD_FAILED),
                                 {CUtility::StatusText(s), ToW(m_pFormat->GetLineNumber())}),
                            true);
        return false;
    }
    // Without a template slots is 0, so a file with even one string is refused here.
    if (m_pFormat->GetCount() > slots) {
        ShowDocumentMessage(IDS_TOO_MANY_STRINGS_FOR_TYPE,
                            LoadString(IDS_TOO_MANY_STRINGS_FOR_TYPE), true);
        return false;
    }
    // Running numbers are given in pool order, so the first string of an output block gets number
    // 1 and the next one 2.
    for (int i = 0; i < m_pFormat->GetCount(); ++i) AssignItemCode(m_pFormat->GetPoolAt(i));
    CDocFormatCheck check(this, m_pFormat.get());
    return check.CheckHeader() && check.CheckNameAndUnits(path) && check.CheckFormatStrings();
}

bool CDocFormat::SaveFormat(const std::string& path) {
    WString name = FromUtf8(path);
    // The folder is cut off before the extension, so that a dot in a folder name does no harm:
    // "/a.b/Line.frt" gives "Line", and "/a.b/Line" does too.
    const size_t slash = name.rfind(u'/');
    if (slash != WString::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != WString::npos) name.erase(dot);
    // The format takes the file's name only once it is written there.
    WString old_name;
    const bool named = GetFileHeader(u"%N", old_name);
    SetFileHeader(u"%N", name);
    const unsigned s = m_pFormat->Save(path.c_str(), 1);
    if (s != kOk) {
        if (named) SetFileHeader(u"%N", old_name);
        ShowDocumentMessage(IDS_SAVE_FAILED,
                            Fill(LoadString(IDS_SAVE_FAILED),
                                 {CUtility::StatusText(s), ToW(m_pFormat->GetLineNumber())}),
                            false);
        return false;
    }
    return true;
}

// 13000042 gives application 42. For a code of another class the application argument is left
// untouched.
bool CDocFormat::IsSoftwareCode(uint32_t code, int& application) {
    if (code / 1000000 * 1000000 != 13000000) return false;
    application = static_cast<int>(code - 13000000);
    return true;
}

void CDocFormat::AssignItemCode(PoolStringRecord* r) {
    if (!r) return;
    const FormatStringKey& k = r->GetKey();
    // Direction 1 and kind 1 give 11000000; block type 5 then adds 5000.
    const uint32_t base = (k.direction * 10u + k.kind) * 1000000u;
    uint32_t code;
    if (base == 11000000 || base == 21000000) {
        // Data strings of one block share a stem and take the first free number: with 11005001 and
        // 11005002 in use the next is 11005003. A code that the record itself already holds counts
        // as used too.
        const uint32_t stem = base + k.block_type * 1000u;
        uint32_t n = 1;
        PoolStringRecord* found = nullptr;
        while (m_pFormat->FindByItemCode(&found, stem + n) == kOk) ++n;
        code = stem + n;
    } else if (base == 13000000) {
        // A software string without an application keeps the bare base; validation refuses it.
        code = r->GetApplicationCount() > 0 ? base + r->GetApplication(0) : base;
    } else {
        // The other classes have no running number, so two such strings of one block get the same
        // code. The check finds these duplicates by counting keys.
        code = base + k.block_type * 1000u;
    }
    r->SetItemCode(code);
}

bool CDocFormat::GetFormatString(uint32_t code, WString& text, WString& variables,
                                 WString& applications, PoolStringRecord* record) {
    // The texts are cleared before the lookup, so a code that is not found leaves them empty.
    // Callers such as SlotHasText and CheckSoftwareAssignment can go through numbers that have no
    // string.
    text.clear(), variables.clear(), applications.clear();
    PoolStringRecord* r = record;
    if (!r && m_pFormat->FindByItemCode(&r, code) != kOk) return false;
    text = r->GetText();
    // The field widths 1, 2, 1, 2 and 3 make up the nine digits that AddVariables cuts apart; a
    // change here needs the same change there.
    for (const FormatVariable& v : r->Variables())
        variables += CUtility::IntToString(v.flags, 1) + CUtility::IntToString(v.width_class, 2) +
                     CUtility::IntToString(v.unit_type, 1) + CUtility::IntToString(v.data_type, 2) +
                     CUtility::IntToString(v.code, 3);
    int app;
    // A software string carries its application in the item code, so it is not listed again;
    // SetFormatString adds it back from the code.
    if (!IsSoftwareCode(code, app))
        for (int i = 0; i < r->GetApplicationCount(); ++i)
            applications += CUtility::IntToString(r->GetApplication(i), 3);
    return true;
}

void CDocFormat::AddVariables(FormatStringRecord* record, WStringView variables) {
    CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    // "112308045" reads as flags 1, width class 12, unit type 3, data type 8 and code 45. The
    // whole group fits an int, so the code is simply its remainder by 1000. A rest shorter than
    // nine characters is ignored.
    for (size_t i = 0; i + 9 <= variables.size(); i += 9) {
        const WStringView g = variables.substr(i, 9);
        FormatVariable v;
        v.code = static_cast<uint16_t>(CUtility::StringToInt(g) % 1000);
        v.flags = static_cast<uint8_t>(IsDigit(g[0]) ? g[0] - u'0' : 0);
        v.width_class = static_cast<uint16_t>(CUtility::StringToInt(g.substr(1, 2)));
        const CFTPoolVariable* pool = manager ? manager->FindPoolVariable(v.code) : nullptr;
        // The template pool overrides the unit and data type digits of the text, so a variable
        // agrees with its pool entry even if the text is out of date.
        if (pool) {
            v.unit_type = static_cast<uint16_t>(pool->m_nUnitType);
            v.data_type = static_cast<uint16_t>(pool->m_nType);
        } else {
            // No such pool variable: keep the group's own digits rather than read nothing.
            v.unit_type = static_cast<uint16_t>(IsDigit(g[3]) ? g[3] - u'0' : 0);
            v.data_type = static_cast<uint16_t>(CUtility::StringToInt(g.substr(4, 2)));
        }
        record->AddVariable(v);
    }
}

// Three cases: a record passed in is given a new key and code and then filled, a string found by
// its code is cleared and refilled, and for an unknown code a new record is made. A passed record
// is not cleared here, so variables and applications it already has are added to.
void CDocFormat::SetFormatString(uint32_t code, WStringView text, WStringView variables,
                                 WStringView applications, PoolStringRecord* record) {
    PoolStringRecord* r = record;
    if (!r) {
        if (m_pFormat->FindByItemCode(&r, code) == kOk) {
            r->Clear();
            // An empty text ends here: the string stays in the format as a cleared record and is
            // not removed.
            if (text.empty()) return;
        } else {
            r = nullptr;
        }
    }
    int app = 0;
    const bool software = IsSoftwareCode(code, app);
    if (!r || record) {
        const uint32_t m = code / 1000000;
        FormatStringKey key;
        // 21005001 gives m = 21, so direction 2, kind 1 and block type 5. The running number lives
        // in the item code alone; the key's number stays 0, as CheckFormatStrings demands.
        key.direction = static_cast<uint8_t>(m / 10);
        key.kind = static_cast<uint8_t>(software ? 3 : m % 10);
        // Behind 13 the digits are an application and not a block: 13001200 would otherwise yield
        // block type 1.
        key.block_type = static_cast<uint8_t>(software ? 0 : (code % 1000000) / 1000);
        key.number = 0;
        if (!record) {
            FormatStringRecord* created = nullptr;
            if (m_pFormat->NewFormatString(&created, key) == kNoMemory) {
                ShowDocumentMessage(IDS_TOO_MANY_STRINGS, LoadString(IDS_TOO_MANY_STRINGS), true);
                return;
            }
            // The cast relies on the format making its strings as PoolStringRecord objects.
            r = static_cast<PoolStringRecord*>(created);
        } else {
            r->SetKey(key);
        }
        r->SetItemCode(code);
    }
    if (software) r->AddApplication(static_cast<uint16_t>(app));
    r->SetText(text);
    AddVariables(r, variables);
    // Three digits for each application: "001012" adds 1 and 12, and a shorter rest is dropped.
    for (size_t i = 0; i + 3 <= applications.size(); i += 3)
        r->AddApplication(static_cast<uint16_t>(CUtility::StringToInt(applications.substr(i, 3))));
}

void CDocFormat::PreviewFormatString(WString& result, WStringView text, WStringView variables) {
    // The scratch record is used again for each preview, so the variables of the last one must go
    // before new ones are added.
    m_scratch->Clear();
    m_scratch->SetText(text);
    AddVariables(m_scratch.get(), variables);
    // The preview always uses this document's own format, whatever document was made last.
    m_engine.SetFormat(m_pFormat.get());
    const int s = m_engine.Print(m_scratch.get(), m_preview.get());
    // If printing fails, the status text takes the place of the preview, so the caller gets
    // something to show either way.
    result = s == kOk ? WString(m_preview.get()) : CUtility::StatusText(static_cast<unsigned>(s));
}

}  // namespace rosmet
