// The template file model: manager, templates, application entries, slots and the pool.
#include "format_editor/model/error_message.h"
#include "format_editor/model/format.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/ini.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/template_manager.h"

namespace rosmet {
namespace {
constexpr int kTpl = 1;  // file kind of the template file
}

// --- Slot variables and pool variables -----------------------------------------------------

CFTVariable::CFTVariable(CFormatTemplate* owner, WString section, int index)
    : CFTBase(owner), m_strSection(std::move(section)), m_nIndex(index) {}

// The base Load comes first because it clears the error state left by an earlier read.
bool CFTVariable::Load() {
    CFTBase::Load();
    return ReadKeys();
}

// The result says whether there is a variable at this index, not whether the read was free of
// errors. With Code1=5 and Code2=0, index 1 gives true and index 2 gives false, which
// CFTFormat::Load takes as the end of the list. ShowError is not called, so reaching that end
// raises no box from here.
bool CFTVariable::ReadKeys() {
    if (!CFTBase::ReadKeys()) return false;
    m_nCode = ReadRanged(AppIni(), kTpl, m_strSection, u"Code" + ToW(m_nIndex), 0, 999);
    return m_nCode > 0;
}

bool CFTPoolVariable::Load() {
    CFTBase::Load();
    return ReadKeys();
}

// All pool entries share the section "Variables" and differ by the number behind the key, as in
// Name3, Code3 and Type3. True with an empty name means the end of the pool, true with a name
// means a usable entry, and false means a bad one.
bool CFTPoolVariable::ReadKeys() {
    if (!CFTBase::ReadKeys()) return false;
    const WString n = ToW(m_nIndex);
    const WString section = u"Variables";
    CIni& ini = AppIni();
    m_strName = ReadRequired(ini, kTpl, section, u"Name" + n);
    // This must stay ahead of the other keys and of ShowError: the search for the end always asks
    // for one name too many, and that must count neither as an error nor as a reason for a box.
    if (m_strName.empty()) return true;  // the end of the pool
    m_nCode = ReadRanged(ini, kTpl, section, u"Code" + n, 0, 999);
    m_nType = ReadRanged(ini, kTpl, section, u"Type" + n, 1, 12);
    m_nUnitType = ReadRanged(ini, kTpl, section, u"UnitType" + n, 0, 4);
    m_strDefault = ReadRequired(ini, kTpl, section, u"Default" + n);
    ShowError();
    return IsValid();
}

// --- Slots ----------------------------------------------------------------------------------

CFTFormat::CFTFormat(CFormatTemplate* owner, WString section, WString item, int direction)
    : CFTBase(owner),
      m_strItem(std::move(item)),
      m_strSection(std::move(section)),
      m_nDirection(direction) {}

CIni& CFTFormat::Ini() {
    return AppIni();
}

// Holds the keys common to both directions. CFTImportFormat::ReadKeys calls it too and then adds
// its own key, so a key added here is required of import and export slots alike.
bool CFTFormat::ReadSlotKeys() {
    if (!CFTBase::ReadKeys()) return false;
    CIni& ini = Ini();
    m_nID = ReadRanged(ini, kTpl, m_strSection, u"ID", 0, 99);
    m_nLength = ReadRanged(ini, kTpl, m_strSection, u"Length", 0, 10000);
    m_nStrCount = ReadRanged(ini, kTpl, m_strSection, u"StrCount", 0, 10000);
    m_nVarCount = ReadRanged(ini, kTpl, m_strSection, u"VarCount", 0, 10000);
    m_nHeader = ReadRanged(ini, kTpl, m_strSection, u"Header", 0, 10000);
    ShowError();
    return IsValid();
}

bool CFTFormat::ReadKeys() {
    return ReadSlotKeys();
}

bool CFTImportFormat::ReadKeys() {
    if (!ReadSlotKeys()) return false;
    m_nRestriction = ReadRanged(Ini(), kTpl, m_strSection, u"Restriction", 0, 1);
    ShowError();
    return IsValid();
}

// ReadKeys is virtual, so an import slot also reads its Restriction here. The variables follow
// from the section with "_Variables" appended, numbered from 1 without gaps. Each code must
// already be in the manager's pool, so the pool has to be loaded before any slot.
bool CFTFormat::Load() {
    CFTBase::Load();
    if (!ReadKeys()) return false;
    bool loaded = true, ok = true;
    // Two flags tell the ways out apart: loaded turns false at the normal end of the list, ok
    // turns false when a code is not in the pool. In the second case the variables before it stay
    // in the slot, but Load fails.
    for (int n = 1; loaded && ok; ++n) {
        auto v = std::make_unique<CFTVariable>(m_pOwner, m_strSection + u"_Variables", n);
        loaded = v->Load();
        if (loaded) {
            ok = m_pOwner && m_pOwner->IsPoolVariable(v->m_nCode);
            if (ok) m_variables.push_back(std::move(v));
        }
    }
    if (!ok) CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
    const int defaults = m_pOwner ? m_pOwner->m_nPrintFDefaultStrings : 0;
    // A slot needs at least one source of output: strings of its own, a header or the template's
    // default string. StrCount=0 and Header=0 pass with PrintFDefaultStrings=1 and fail with 0.
    // Testing ok first avoids a second box after a bad variable.
    if (ok && m_nStrCount <= 0 && m_nHeader <= 0 && defaults <= 0) {
        ok = false;
        CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
    }
    return ok;
}

// A slot with StrCount=3 counts 4 when its template prints default strings. The header of an
// export slot is added by CFormatTemplate::GetTotalStrCount instead.
int CFTExportFormat::GetTotalStrCount() const {
    return m_nStrCount + (m_pOwner && m_pOwner->m_nPrintFDefaultStrings == 1 ? 1 : 0);
}

// Restriction and header each add one here: StrCount=2, Restriction=1 and Header=1 give 4.
int CFTImportFormat::GetTotalStrCount() const {
    return m_nStrCount + (m_nRestriction == 1 ? 1 : 0) + (m_nHeader == 1 ? 1 : 0);
}

// The search moves the same cursor as GetFirstVariable and GetNextVariable, so calling it inside
// such a walk makes the walk go on behind the variable found, or end if there was none.
CFTVariable* CFTFormat::FindVariable(int code) {
    for (CFTVariable* v = GetFirstVariable(); v; v = GetNextVariable())
        if (v->m_nCode == code) return v;
    return nullptr;
}

CFTVariable* CFTFormat::GetFirstVariable() {
    m_posVariable = 0;
    return GetNextVariable();
}

// The slot keeps ownership of what it returns. After the last variable each further call gives
// null until GetFirstVariable resets the cursor.
CFTVariable* CFTFormat::GetNextVariable() {
    if (m_posVariable >= m_variables.size()) return nullptr;
    return m_variables[m_posVariable++].get();
}

// --- Templates ------------------------------------------------------------------------------

CFTAppl::CFTAppl(CFormatTemplate* owner, WString section, WString item)
    : CFTBase(owner), m_strItem(std::move(item)), m_strSection(std::move(section)) {}

bool CFTAppl::Load() {
    if (!ReadKeys()) return false;
    return CFTBase::Load();
}

bool CFTAppl::ReadKeys() {
    CFTBase::ReadKeys();
    m_nId = ReadRanged(AppIni(), kTpl, m_strSection, u"Id", 0, 999);
    m_nHeader = ReadRanged(AppIni(), kTpl, m_strSection, u"Header", 0, 10000);
    ShowError();
    return IsValid();
}

CFormatTemplate::CFormatTemplate(CFormatTemplateManager* manager, WString name, WString instrument)
    : m_strName(std::move(name)), m_strInstrument(std::move(instrument)), m_pManager(manager) {}

CIni& CFormatTemplate::Ini() const {
    return AppIni();
}

// This has to run before the slots are loaded, because CFTFormat::Load looks at
// m_nPrintFDefaultStrings to decide whether a slot without strings is acceptable.
bool CFormatTemplate::ReadKeys() {
    if (!CFTBase::ReadKeys()) return false;
    const WString section = m_strName + u"_Generalities";
    CIni& ini = Ini();
    m_nStrLength = ReadRanged(ini, kTpl, section, u"StrLength", 0, 10000);
    m_nFileHeader = ReadRanged(ini, kTpl, section, u"FileHeader", 0, 1);
    m_nFileHeaderLength = ReadRanged(ini, kTpl, section, u"FileHeaderLength", 0, 10000);
    m_nFileFooter = ReadRanged(ini, kTpl, section, u"FileFooter", 0, 1);
    m_nFileFooterLength = ReadRanged(ini, kTpl, section, u"FileFooterLength", 0, 10000);
    m_nPrintFDefaultStrings = ReadRanged(ini, kTpl, section, u"PrintFDefaultStrings", 0, 1);
    ShowError();
    return IsValid();
}

// Only bad general keys end the load at once. After that a failing application or slot just clears
// ok and the loop goes on, so that later entries are checked as well. Failed entries stay in the
// lists; callers must go by the result.
bool CFormatTemplate::Load() {
    bool ok = true;
    if (!ReadKeys()) return false;
    CFTBase::Load();
    CIni& ini = Ini();
    WString list = ReadRequired(ini, kTpl, m_strName + u"_Applications", u"List");
    // ReadList takes the first item and SplitList the following ones, each shortening the list:
    // "A,B" gives A, then B, then an empty text that ends the loop. An empty item ends it too, so
    // "a,,b" yields only a.
    for (WString item = ReadList(list); !item.empty(); item = SplitList(list)) {
        auto appl = std::make_unique<CFTAppl>(this, m_strName + u"_Application_" + item, item);
        // The plain pointer is taken before the move, since appl is null afterwards.
        CFTAppl* a = appl.get();
        m_appls.push_back(std::move(appl));
        if (!a->Load()) ok = false;
    }
    const WString s = m_strName + u"_Formatstring_List";
    // Direction 1 is export and 0 is import. Exports come first, which also fixes the order in
    // which GetFirstFormat and GetNextFormat deliver the slots.
    for (int dir = 1; dir >= 0; --dir) {
        WString slots = ReadRequired(ini, kTpl, s, dir == 1 ? u"Export" : u"Import");
        for (WString item = ReadList(slots); !item.empty(); item = SplitList(slots)) {
            const WString section = m_strName + (dir == 1 ? u"_Export_" : u"_Import_") + item;
            CFTFormat* slot = nullptr;
            if (dir == 1) {
                m_exportFormats.push_back(std::make_unique<CFTExportFormat>(this, section, item));
                // The typed vectors own the slots and m_formats only points at them. The pointers
                // stay good when a vector grows, because the slots themselves are on the heap.
                slot = m_exportFormats.back().get();
            } else {
                m_importFormats.push_back(std::make_unique<CFTImportFormat>(this, section, item));
                slot = m_importFormats.back().get();
            }
            if (!slot->Load()) ok = false;
            // This check must come before the slot is added to m_formats, or the slot would find
            // itself. An ID may occur once per direction, so export 1 and import 1 can stand side
            // by side.
            if (FindFormat(slot->m_nID, slot->GetDirection())) {
                ok = false;
                CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
            }
            m_formats.push_back(slot);
            // A template without applications may only have slots with StrCount=0.
            if (m_appls.empty() && slot->m_nStrCount != 0) {
                CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
                ok = false;
            }
        }
    }
    if (m_exportFormats.empty() && m_importFormats.empty()) {
        CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
        ok = false;
    }
    return ok;
}

// Uses the cursor of GetFirstFormat and GetNextFormat, so it must not be called inside such a
// walk. If an ID is repeated, the slot loaded first is found.
CFTFormat* CFormatTemplate::FindFormat(int id, int direction) {
    for (CFTFormat* f = GetFirstFormat(); f; f = GetNextFormat())
        if (f->GetDirection() == direction && f->m_nID == id) return f;
    return nullptr;
}

WString CFormatTemplate::GetFormatName(int id, int direction) {
    CFTFormat* f = FindFormat(id, direction);
    return f ? f->m_strItem : WString();
}

CFTAppl* CFormatTemplate::FindAppl(int id) {
    for (CFTAppl* a = GetFirstAppl(); a; a = GetNextAppl())
        if (a->m_nId == id) return a;
    return nullptr;
}

// The empty name limits the check to the code.
bool CFormatTemplate::IsPoolVariable(int code) const {
    return m_pManager && m_pManager->ExistsPoolVariable(code, WString());
}

WString CFormatTemplate::GetPoolVariableName(int code) const {
    return m_pManager ? m_pManager->GetPoolVariableName(code) : WString();
}

CFTPoolVariable* CFormatTemplate::FindPoolVariable(int code) const {
    return m_pManager ? m_pManager->FindPoolVariable(code) : nullptr;
}

// Adds up single strings, not lengths: a header counts one however long it is. With file header
// and footer on, one application with a header, an export slot with StrCount=3, a header and
// default strings, and an import slot with StrCount=2 alone, the sum is 2 + 1 + 1 + 4 + 2 = 10.
int CFormatTemplate::GetTotalStrCount() const {
    int total = (m_nFileHeader == 1 ? 1 : 0) + (m_nFileFooter == 1 ? 1 : 0);
    for (const auto& a : m_appls)
        if (a->m_nHeader > 0) ++total;
    for (const auto& f : m_exportFormats)
        if (f->m_nHeader > 0) ++total;
    for (const CFTFormat* f : m_formats) total += f->GetTotalStrCount();
    return total;
}

// The walks over all, export and import slots have a cursor each and can be nested in one another,
// but two walks of the same kind on one template disturb each other.
CFTFormat* CFormatTemplate::GetFirstFormat() {
    m_posAll = 0;
    return GetNextFormat();
}
CFTFormat* CFormatTemplate::GetNextFormat() {
    return m_posAll < m_formats.size() ? m_formats[m_posAll++] : nullptr;
}
CFTExportFormat* CFormatTemplate::GetFirstExportFormat() {
    m_posExport = 0;
    return GetNextExportFormat();
}
CFTExportFormat* CFormatTemplate::GetNextExportFormat() {
    return m_posExport < m_exportFormats.size() ? m_exportFormats[m_posExport++].get() : nullptr;
}
CFTImportFormat* CFormatTemplate::GetFirstImportFormat() {
    m_posImport = 0;
    return GetNextImportFormat();
}
CFTImportFormat* CFormatTemplate::GetNextImportFormat() {
    return m_posImport < m_importFormats.size() ? m_importFormats[m_posImport++].get() : nullptr;
}
CFTAppl* CFormatTemplate::GetFirstAppl() {
    m_posAppl = 0;
    return GetNextAppl();
}
CFTAppl* CFormatTemplate::GetNextAppl() {
    return m_posAppl < m_appls.size() ? m_appls[m_posAppl++].get() : nullptr;
}

// --- Manager --------------------------------------------------------------------------------

CFormatTemplateManager::CFormatTemplateManager() : m_pIni(&AppIni()) {
    // The other model classes read through the same AppIni(), so data left from an earlier load
    // has to go first. CIni::Load also succeeds for a file that does not exist; that case comes to
    // light in ReadKeys, when the header keys are not found.
    m_pIni->Clear();
    m_pIni->Load(m_strTplFile);
}

bool CFormatTemplateManager::ReadKeys() {
    if (!CFTBase::ReadKeys()) return false;
    const WString s = u"FileHeader";
    m_strType = ReadRequired(*m_pIni, kTpl, s, u"Type");
    m_strVersion = ReadRequired(*m_pIni, kTpl, s, u"Version");
    m_strCompany = ReadRequired(*m_pIni, kTpl, s, u"Company");
    m_strCreated = ReadRequired(*m_pIni, kTpl, s, u"Created");
    m_strComment = ReadRequired(*m_pIni, kTpl, s, u"Comment");
    ShowError();
    // The type is compared exactly, case included, and the version only has to be present.
    // IsValid() comes first so that keys already reported do not lead to a second box.
    if (IsValid() && (m_strType != u"FRT_TPL" || m_strVersion.empty())) {
        CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
        return false;
    }
    return IsValid();
}

// The order is fixed: header, then pool, then instruments with their templates, because each slot
// looks up its variable codes in the pool. A bad header or pool ends the load; later failures only
// clear ok.
bool CFormatTemplateManager::Load() {
    if (!ReadKeys()) return false;
    CFTBase::Load();
    if (!LoadPoolVariables()) return false;
    bool ok = true;
    WString list = ReadRequired(*m_pIni, kTpl, u"Instruments", u"InstrumentList");
    for (WString x = ReadList(list); !x.empty(); x = SplitList(list)) {
        // A format file holds at most 8 characters of its instrument: a longer name would give
        // files that the check of their instrument refuses when they are opened again.
        if (x.size() > kMaxInstrumentText) {
            CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
            ok = false;
        }
        WString templates = ReadRequired(*m_pIni, kTpl, u"Template_" + x, u"TemplateList");
        for (WString t = ReadList(templates); !t.empty(); t = SplitList(templates)) {
            // The template keeps a pointer to this manager and asks it for pool variables while
            // loading, so the manager must outlive its templates and stay at its address.
            m_templates.push_back(std::make_unique<CFormatTemplate>(this, t, x));
            if (!m_templates.back()->Load()) ok = false;
        }
        // The instrument is listed even if its name is too long or one of its templates failed, so
        // a filled list is no sign of success.
        m_instruments.push_back(x);
    }
    if (m_instruments.empty()) {
        CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
        ok = false;
    }
    return ok;
}

// Reads entries 1, 2, 3 and so on up to the first without a name; with Name1, Name2 and Name4, the
// fourth is not reached. A code or a name that an earlier entry already has ends the load with a
// failure. A pool without entries is accepted.
bool CFormatTemplateManager::LoadPoolVariables() {
    bool valid = true, ok = true;
    for (int n = 1; valid && ok; ++n) {
        auto v = std::make_unique<CFTPoolVariable>(n);
        ok = v->Load();
        if (ok) valid = !v->m_strName.empty();
        if (ok && valid) {
            ok = !ExistsPoolVariable(v->m_nCode, v->m_strName);
            if (ok)
                m_poolVariables.push_back(std::move(v));
            else
                CErrorMessage::ShowMessage(IDS_NO_INITIALIZATION_DATA, true, WString());
        }
    }
    return ok;
}

CFormatTemplate* CFormatTemplateManager::GetFirstTemplate() {
    m_posTemplate = 0;
    return GetNextTemplate();
}

CFormatTemplate* CFormatTemplateManager::GetNextTemplate() {
    return m_posTemplate < m_templates.size() ? m_templates[m_posTemplate++].get() : nullptr;
}

// Shares its cursor with GetFirstTemplate and GetNextTemplate. The instrument is not compared, so
// if two instruments have a template of the same name, the one loaded first is found.
CFormatTemplate* CFormatTemplateManager::FindTemplate(WString name) {
    for (CFormatTemplate* t = GetFirstTemplate(); t; t = GetNextTemplate())
        if (t->m_strName == name) return t;
    return nullptr;
}

// Unlike the template search this moves no cursor, so it can be called during a walk. The manager
// remains the owner.
CFTPoolVariable* CFormatTemplateManager::FindPoolVariable(int code) const {
    for (const auto& v : m_poolVariables)
        if (v->m_nCode == code) return v.get();
    return nullptr;
}

// Either match is enough: with code 5 named "X" in the pool, both (5, "Y") and (6, "X") exist. An
// empty name is not compared, which leaves the code alone to decide.
bool CFormatTemplateManager::ExistsPoolVariable(int code, WString name) const {
    for (const auto& v : m_poolVariables)
        if (v->m_nCode == code || (!name.empty() && v->m_strName == name)) return true;
    return false;
}

WString CFormatTemplateManager::GetPoolVariableName(int code) const {
    const CFTPoolVariable* v = FindPoolVariable(code);
    return v ? v->m_strName : WString();
}

}  // namespace rosmet
