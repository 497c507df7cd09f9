/*
 * Decides whether a format that was read from a file fits the chosen template, the profile's units
 * and the variable pool. LoadFormat calls the three public steps in the order header, name and
 * units, strings, after it has set the item codes that the string checks rely on.
 * CheckFormatStrings first compares texts with applications for each output slot and then sends
 * each record to the check for its class. The first failure shows a message and ends the check.
 * The name step can also change the document, since it brings the stored name into line with the
 * file's.
 */
#include "format_editor/model/doc_format_check.h"

#include <algorithm>

#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_var.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/profile.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/utility.h"

namespace rosmet {
namespace {

// Upper case of the letters a file name can hold (Windows-1252), as the name check compares.
void ToUpper(WString& text) {
    for (char16_t& c : text) {
        // Lower and upper case lie 32 apart in both ranges: 0xE9 becomes 0xC9. 0xF7 is the
        // division sign and has no upper case.
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 32);
        else if (c == 0xFF)
            c = 0x178;
        else if (c == 0x161 || c == 0x153 || c == 0x17E)
            c = static_cast<char16_t>(c - 1);
    }
}

}  // namespace

// The template is taken from the document once, so it has to be set before the check is made.
// Without one, CheckNameAndUnits and CheckFormatStrings return false and show no message.
CDocFormatCheck::CDocFormatCheck(CDocFormat* doc, CFormatEx* format)
    : m_pDocFormat(doc), m_pFormat(format), m_pTemplate(doc ? doc->GetTemplate() : nullptr) {}

// Returns false so that a check can report and leave in one statement. A negative index means that
// the fault belongs to no single string, and no line number is shown.
bool CDocFormatCheck::Fail(unsigned id, int index) {
    // The string at index i stands on line i + 21 of a file the editor wrote.
    CErrorMessage::ShowMessage(id, true, index < 0 ? WString() : u" " + ToW(index + 21));
    return false;
}

bool CDocFormatCheck::CheckHeader() {
    const CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    const std::vector<WString>* names = manager ? manager->GetInstrumentList() : nullptr;
    // Without a template manager there is no list of instruments, and the file is refused as if
    // its instrument were unknown.
    if (!names ||
        std::find(names->begin(), names->end(), m_pFormat->GetInstrument()) == names->end())
        return Fail(IDS_BAD_INSTRUMENT_NAME, -1);
    if (m_pFormat->GetVersion() != u"1.00" || m_pFormat->GetFileType() != u"FRT")
        return Fail(IDS_BAD_VERSION_OR_TYPE, -1);
    return true;
}

bool CDocFormatCheck::CheckNameAndUnits(const std::string& path) {
    if (!m_pDocFormat || !m_pTemplate || path.empty()) return false;
    WString name;
    m_pDocFormat->GetFileHeader(u"%N", name);
    WString file = FromUtf8(path);
    ToUpper(file);
    const size_t slash = file.rfind(u'/');
    if (slash != WString::npos) {
        file.erase(0, slash + 1);
        const size_t dot = file.rfind(u'.');
        if (dot != WString::npos) file.erase(dot);
        WString upper = name;
        ToUpper(upper);
        // A name that differs in more than case is replaced without a message, and by the
        // upper-case form: "/data/Line1.frt" turns "Old" into "LINE1", while "line1" stays as it
        // is. A path without a slash leaves the name alone.
        if (upper != file) m_pDocFormat->SetFileHeader(u"%N", file);
    }
    return CheckUnit(u"#W", u"Angular") && CheckUnit(u"#L", u"Linear") &&
           CheckUnit(u"#T", u"Temperature") && CheckUnit(u"#P", u"Pressure");
}

bool CDocFormatCheck::CheckUnit(WStringView tag, WStringView unit_type) {
    WString unit;
    m_pDocFormat->GetFileHeader(tag, unit);
    const CROSMETProfile* profile = App().m_pProfile.get();
    // The unit "0" passes without a lookup; any other unit needs a profile that lists it for this
    // type.
    if (unit == u"0" || (profile && profile->GetUnitIndex(unit_type, unit) >= 0)) return true;
    CErrorMessage::ShowMessage(IDS_BAD_UNIT, true, u" " + WString(tag) + u" " + WString(unit_type));
    return false;
}

bool CDocFormatCheck::CheckSoftwareAssignment() {
    // The walk takes no position argument, so the template keeps the position itself. A second
    // walk over the export formats inside this loop would disturb it.
    for (CFTExportFormat* slot = m_pTemplate->GetFirstExportFormat(); slot;
         slot = m_pTemplate->GetNextExportFormat()) {
        int with_text = 0, with_ids = 0;
        for (int n = 1; n <= slot->m_nStrCount; ++n) {
            WString text, vars, apps;
            m_pDocFormat->GetFormatString(static_cast<uint32_t>(11000000 + slot->m_nID * 1000 + n),
                                          text, vars, apps);
            if (!text.empty()) ++with_text;
            if (!apps.empty()) ++with_ids;
        }
        // The two totals of a slot are compared: three strings with text but applications on two
        // of them are refused. A slot with neither passes.
        if (with_text != with_ids) return Fail(IDS_NO_APPLICATION_DISTRIBUTED, -1);
    }
    return true;
}

bool CDocFormatCheck::CheckFormatStrings() {
    if (!m_pTemplate) return false;
    if (!CheckSoftwareAssignment()) return false;
    for (int i = 0; i < m_pFormat->GetCount(); ++i) {
        PoolStringRecord* r = m_pFormat->GetPoolAt(i);
        if (!r) continue;
        const FormatStringKey& k = r->GetKey();
        // The same class number as in AssignItemCode: direction 2 and kind 4 give 24000000. A
        // class that no case lists is refused.
        const uint32_t cls = (k.direction * 10u + k.kind) * 1000000u;
        bool ok;
        switch (cls) {
            case 11000000:
            case 17000000:
            case 21000000:
            case 24000000:
            case 26000000:
                ok = CheckDataBlockString(r, i);
                break;
            case 13000000:
                ok = CheckSoftwareString(r, i);
                break;
            case 12000000:
            case 14000000:
            case 15000000:
                ok = CheckHeaderString(r, cls, i);
                break;
            default:
                return Fail(IDS_BAD_FORMAT_STRING, i);
        }
        if (!ok) return false;
        if (k.number != 0) return Fail(IDS_BAD_CODE, i);
    }
    return true;
}

bool CDocFormatCheck::CheckDataBlockString(PoolStringRecord* r, int index) {
    int base, id, number;
    // 11005002 splits into block 5 and number 2. Classes 17, 24 and 26 get codes without a running
    // number, so their number is 0 and passes the count test below.
    CUtility::SplitCode(static_cast<int>(r->GetItemCode()), base, id, number);
    const bool output = r->GetKey().direction == 1;
    // Slots count direction 1 for output and 0 for input.
    const int slot_direction = output ? 1 : 0;
    CFTFormat* slot = m_pTemplate->FindFormat(id, slot_direction);
    if (!slot) return Fail(IDS_BAD_DATA_BLOCK, index);
    if (number > slot->m_nStrCount) return Fail(IDS_TOO_MANY_FORMAT_STRINGS, index);
    if (static_cast<int>(r->GetText().size()) > slot->m_nLength)
        return Fail(IDS_FORMAT_STRING_TOO_LONG_AT, index);
    if (r->GetVariableCount() > slot->m_nVarCount) return Fail(IDS_TOO_MANY_VARIABLES_AT, index);
    const CFormatTemplateManager* manager = App().m_pTemplateManager.get();
    for (const FormatVariable& v : r->Variables()) {
        // The string's own slot is asked first, then the other slots of the same direction, so a
        // variable may be borrowed from another output slot by an output string, but not from an
        // input slot.
        bool allowed = slot->FindVariable(v.code) != nullptr;
        if (!allowed) {
            if (output) {
                for (CFTFormat* s = m_pTemplate->GetFirstExportFormat(); s && !allowed;
                     s = m_pTemplate->GetNextExportFormat())
                    allowed = s->FindVariable(v.code) != nullptr;
            } else {
                for (CFTFormat* s = m_pTemplate->GetFirstImportFormat(); s && !allowed;
                     s = m_pTemplate->GetNextImportFormat())
                    allowed = s->FindVariable(v.code) != nullptr;
            }
        }
        const CFTPoolVariable* pool = manager ? manager->FindPoolVariable(v.code) : nullptr;
        // Being allowed in a slot is not enough: the types stored in the file must also match the
        // pool, because the engine and the editor work from them.
        if (!allowed || !pool || pool->m_nType != v.data_type || pool->m_nUnitType != v.unit_type)
            return Fail(IDS_BAD_VARIABLE, index);
    }
    WString text, vars, apps;
    // The record is passed along so that its own texts are read, even if another string has the
    // same code.
    m_pDocFormat->GetFormatString(r->GetItemCode(), text, vars, apps, r);
    // Each successful CROSMETEditVar has to take its variable off the front of vars; the loop has
    // no other way to end than that or a failure.
    while (!vars.empty()) {
        int success = 0;
        CROSMETEditVar spec(text, vars, success, output);
        if (!success) return Fail(IDS_BAD_VARIABLE_FORMAT, index);
    }
    for (int a = 0; a < r->GetApplicationCount(); ++a) {
        const uint16_t app = r->GetApplication(a);
        // Within one block an application may belong to one string, so that it is clear which
        // string it gets.
        if (!m_pTemplate->FindAppl(app) || IsApplicationUsedElsewhere(r->GetItemCode(), id, app))
            return Fail(IDS_BAD_SOFTWARE_ID, index);
    }
    return true;
}

bool CDocFormatCheck::IsApplicationUsedElsewhere(uint32_t code, int id, uint16_t application) {
    for (int i = 0; i < m_pFormat->GetCount(); ++i) {
        const PoolStringRecord* r = m_pFormat->GetPoolAt(i);
        // The string under test is skipped by its item code. The others are compared by block
        // number alone, whatever their direction and kind.
        if (!r || r->GetItemCode() == code) continue;
        if (CUtility::GetCodeThousands(static_cast<int>(r->GetItemCode())) != id) continue;
        for (int a = 0; a < r->GetApplicationCount(); ++a)
            if (r->GetApplication(a) == application) return true;
    }
    return false;
}

bool CDocFormatCheck::CheckSoftwareString(PoolStringRecord* r, int index) {
    if (m_pFormat->CountFormatStrings(r->GetKey(), r->GetApplication(0)) != 1)
        return Fail(IDS_MULTIPLE_FORMAT_STRINGS, index);
    // The application is added to the base 13000000, so numbers from 1000 up spill into the block
    // digits: 1200 gives 13001200, block 1, and is refused.
    if (CUtility::GetCodeThousands(static_cast<int>(r->GetItemCode())) != 0)
        return Fail(IDS_BAD_DATA_BLOCK, index);
    if (r->GetApplicationCount() != 1) return Fail(IDS_WRONG_SOFTWARE_NUMBER, index);
    const CFTAppl* appl = m_pTemplate->FindAppl(r->GetApplication(0));
    if (!appl) return Fail(IDS_BAD_SOFTWARE_ID, index);
    if (static_cast<int>(r->GetText().size()) > appl->m_nHeader)
        return Fail(IDS_FORMAT_STRING_TOO_LONG_AT, index);
    return true;
}

bool CDocFormatCheck::CheckHeaderString(PoolStringRecord* r, uint32_t cls, int index) {
    // These classes allow one string for each key, as their item codes have no running number to
    // tell two apart.
    if (m_pFormat->CountFormatStrings(r->GetKey(), 65535) != 1)
        return Fail(IDS_MULTIPLE_FORMAT_STRINGS, index);
    const int id = CUtility::GetCodeThousands(static_cast<int>(r->GetItemCode()));
    if ((cls == 14000000 || cls == 15000000) && id != 0) return Fail(IDS_BAD_DATA_BLOCK, index);
    int max;
    // Class 12 belongs to an output slot and takes its limit from there; 14 and 15 belong to the
    // whole file, so their block must be 0 and the template gives the limit.
    if (cls == 12000000) {
        CFTFormat* slot = m_pTemplate->FindFormat(id, 1);
        if (!slot) return Fail(IDS_BAD_DATA_BLOCK, index);
        max = slot->m_nHeader;
    } else {
        max = cls == 14000000 ? m_pTemplate->m_nFileHeaderLength : m_pTemplate->m_nFileFooterLength;
    }
    // A text of just the maximum length still passes.
    if (static_cast<int>(r->GetText().size()) > max)
        return Fail(IDS_FORMAT_STRING_TOO_LONG_AT, index);
    return true;
}

}  // namespace rosmet
