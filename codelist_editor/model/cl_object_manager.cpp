// The object manager's state, selection and read-only operations.
#include "codelist_editor/model/cl_object_manager.h"

#include <cmath>
#include <ctime>

#include "codelist_editor/model/cl_storage.h"
#include "codelist_editor/model/codelist_enums.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelmo {
namespace {

// Relative to the program's folder: the launcher starts the tools without a working directory.
std::string DefaultWorkingFolder() {
    return platform::JoinPath(platform::ProgramDir(), "../../shared");
}

// Lets the getters that take a code index return an empty string when no layer is selected,
// instead of each testing the layer itself.
const CCLCode* CodeAt(const CCLLayer* layer, uint32_t index) {
    return layer ? layer->GetCode(int(index)) : nullptr;
}

// The calendar date of a Julian day number (Fliegel and Van Flandern).
void JulianDayToDate(long jdn, int& year, int& month, int& day) {
    // The steps depend on truncating integer division and on their order, since l is reused for a
    // smaller remainder each time. Day 2451545 gives n = 68, i = 99 and j = 11, which comes out as
    // 1 January 2000.
    long l = jdn + 68569;
    const long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    const long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const long j = 80 * l / 2447;
    day = int(l - 2447 * j / 80);
    // Months are counted from March, so j is 11 for January and 12 for February; l is then 1,
    // which takes 12 off the month and adds one to the year.
    l = j / 11;
    month = int(j + 2 - 12 * l);
    year = int(100 * (n - 49) + i + l);
}

}  // namespace

// The placeholder is what GetCurrentAttributeDefault shows for an attribute without a default; the
// English word stands in when the string table has none.
CCLObjectManager::CCLObjectManager() : placeholder_(Strings().Load(IDS_NO_DEFAULT)) {
    if (placeholder_.empty()) placeholder_ = "None";
    ResetSettings();
}

// The selection holds plain pointers into the lists, so it is dropped before they are destroyed.
// The storage goes last and still exists while the lists are being destroyed.
CCLObjectManager::~CCLObjectManager() {
    ClearAllSelection();
    while (!codelists_.empty()) codelists_.erase(codelists_.begin());
    deleted_.clear();
    storage_.reset();
}

// Callers use a pointer straight after their null check, relying on this never returning.
void CCLObjectManager::RaiseObjectError(int kind, int code, const std::string& name) {
    throw CCLObjectException(kind, code, name);
}

void CCLObjectManager::ResetSettings() {
    // Reduced to 0 or 1 because ToggleLayerMode tests for 0 and otherwise takes layers as shown.
    settings_.layersShown = template_.LayerOn().GetValue() != 0 ? 1 : 0;
    settings_.storageMode = kDatabaseStorage;
    settings_.workingFolder = DefaultWorkingFolder();
}

// Only forgets the pointers; the objects live on in their lists, and the saved selection is
// untouched.
void CCLObjectManager::ClearSelection() {
    codelist_ = nullptr;
    layer_ = nullptr;
    code_ = nullptr;
    attribute_ = nullptr;
}

// Leaves selectionSaved_ as it is; RestoreSelection clears that flag separately.
void CCLObjectManager::ClearSavedSelection() {
    savedCodelist_ = nullptr;
    savedLayer_ = nullptr;
    savedCode_ = nullptr;
    savedAttribute_ = nullptr;
}

void CCLObjectManager::MarkCodelist() const {
    if (codelist_) codelist_->MarkModified();
}

void CCLObjectManager::MarkCode() const {
    if (code_) code_->SetState(CL_STATE_CHANGED);
}

// Empty both when no list is current and when the current one has no folder, so a caller can't
// tell the two cases apart from the result.
std::string CCLObjectManager::GetCurrentCodelistFilePath() const {
    if (!codelist_ || codelist_->GetFolder().empty()) return {};
    return codelist_->FilePath();
}

// Expects the bare name, as the extension is added here. Returns true even when there is no view
// or document to title.
bool CCLObjectManager::SetDocumentTitle(const std::string& name) {
    if (context_.mainView && context_.mainView->HasDocument())
        context_.mainView->SetDocumentTitle(name + ".crf");
    return true;
}

CKELMOTreeView* CCLObjectManager::GetTreeView() const {
    return context_.mainView ? context_.mainView->GetTreeView() : nullptr;
}

// In single-list mode a list may be created only while none is open; otherwise there is no limit
// here.
bool CCLObjectManager::CanCreateCodelist() const {
    return !(context_.singleCodelist && !codelists_.empty());
}

bool CCLObjectManager::CanAddCodelist() const {
    return CanCreateCodelist();
}

// Erasing destroys the list, so codelist_ points at nothing valid until ClearAllSelection has run;
// no step that uses the selection may come between. With no current list nothing matches, and the
// selection is cleared all the same.
void CCLObjectManager::CloseCurrentCodelist() {
    for (auto it = codelists_.begin(); it != codelists_.end(); ++it) {
        if (it->get() == codelist_) {
            codelists_.erase(it);
            // The erase invalidates the iterator, so the loop must not advance it.
            break;
        }
    }
    ClearAllSelection();
}

// Resets the settings first, so a working folder set earlier gives way to the default. Only object
// exceptions are reported here; other kinds, such as CCLDBException, pass on to the caller.
void CCLObjectManager::Initialize() {
    ResetSettings();
    if (context_.openExisting && !context_.singleCodelist) {
        try {
            ReadWorkingFolder(true);
        } catch (const CCLObjectException& e) {
            // An unreadable working folder leaves the editor empty; the user opens a file.
            e.ReportError();
        }
    }
}

void CCLObjectManager::NotifyListView(int32_t value) {
    if (context_.mainView) context_.mainView->NotifyListView(value);
}

void CCLObjectManager::ClearSavedFlag() {
    selectionSaved_ = 0;
}

int32_t CCLObjectManager::IsSelectionSaved() const {
    return selectionSaved_;
}

// Looks only at each list's own state, so an edit to a layer or code shows here only once it has
// changed the state of the list itself.
bool CCLObjectManager::IsModified() const {
    for (const auto& codelist : codelists_)
        if (codelist->GetState() != CL_STATE_UNCHANGED) return true;
    return false;
}

// The saved pointers are taken back unchecked, so the objects they name must still exist. Without
// an earlier save they are null and the current selection is lost.
void CCLObjectManager::RestoreSelection() {
    codelist_ = savedCodelist_;
    layer_ = savedLayer_;
    code_ = savedCode_;
    attribute_ = savedAttribute_;
    ClearSavedSelection();
    ClearSavedFlag();
}

// Holds one level only: a second save before a restore overwrites the first with whatever is
// selected then. The flag is set even when nothing was selected.
void CCLObjectManager::SaveSelection() {
    savedCodelist_ = codelist_;
    savedLayer_ = layer_;
    savedCode_ = code_;
    savedAttribute_ = attribute_;
    ClearSelection();
    selectionSaved_ = 1;
}

std::string CCLObjectManager::GetCodelistName(uint32_t index) const {
    const CCLCodelist* c = GetCodelistAt(index);
    return c ? c->GetName() : std::string();
}

std::string CCLObjectManager::GetCodelistAuthor(uint32_t index) const {
    const CCLCodelist* c = GetCodelistAt(index);
    return c ? c->GetAuthor() : std::string();
}

// A list whose stored date is 0 shows the current time, as ModifiedText treats 0 as no date.
std::string CCLObjectManager::GetCodelistModified(uint32_t index) const {
    const CCLCodelist* c = GetCodelistAt(index);
    return c ? ModifiedText(c->GetModified()) : std::string();
}

std::string CCLObjectManager::GetCodelistFolder(uint32_t index) const {
    const CCLCodelist* c = GetCodelistAt(index);
    return c ? c->GetFolder() : std::string();
}

// Ignores case for ASCII letters only, so "Roads" finds "ROADS"; other letters must match exactly.
// The first match wins, and -1 means none.
int32_t CCLObjectManager::FindCodelist(const std::string& name) const {
    const std::string wanted = platform::ToLowerAscii(name);
    for (size_t i = 0; i < codelists_.size(); ++i)
        if (platform::ToLowerAscii(codelists_[i]->GetName()) == wanted) return int32_t(i);
    return -1;
}

// Columns are name, author and modified date. A bad index throws, with the row already emptied,
// whereas the single-value getters return an empty string for it.
void CCLObjectManager::GetCodelistRow(uint32_t index, std::vector<std::string>& row) const {
    row.clear();
    const CCLCodelist* c = GetCodelistAt(index);
    if (!c) RaiseObjectError(CCLObjectException::kCodelist, CCLObjectException::kSoftwareError, {});
    row.push_back(c->GetName());
    row.push_back(c->GetAuthor());
    row.push_back(ModifiedText(c->GetModified()));
}

std::string CCLObjectManager::GetCodeObjectType(uint32_t index) const {
    const CCLCode* code = CodeAt(layer_, index);
    return code ? code->GetObjectType() : std::string();
}

// A null list means the current one. With neither, the answer is false, so the shortcut counts as
// taken.
bool CCLObjectManager::IsShortcutFree(const std::string& shortcut,
                                      const CCLCodelist* codelist) const {
    const CCLCodelist* c = codelist ? codelist : codelist_;
    return c && c->IsShortcutFree(shortcut);
}

std::string CCLObjectManager::GetCurrentCodelistName() const {
    return codelist_ ? codelist_->GetName() : std::string();
}

std::string CCLObjectManager::GetCurrentCodelistAuthor() const {
    return codelist_ ? codelist_->GetAuthor() : std::string();
}

std::string CCLObjectManager::GetCurrentCodelistModified() const {
    return codelist_ ? ModifiedText(codelist_->GetModified()) : std::string();
}

std::string CCLObjectManager::GetCurrentCodelistFolder() const {
    return codelist_ ? codelist_->GetFolder() : std::string();
}

bool CCLObjectManager::CodelistExists(const std::string& name) const {
    return FindCodelist(name) != -1;
}

bool CCLObjectManager::IsCurrentCodelistNew() const {
    return codelist_ && codelist_->GetState() == CL_STATE_NEW;
}

// A new list counts as changed too. Unlike IsModified, which accepts any state but unchanged, this
// names the two states it accepts.
bool CCLObjectManager::IsCurrentCodelistChanged() const {
    return codelist_ &&
           (codelist_->GetState() == CL_STATE_NEW || codelist_->GetState() == CL_STATE_CHANGED);
}

// An unknown name deselects. Layer, code and attribute are left as they were and may belong to the
// previous list, so callers select from the top down: list, layer, code, attribute, as each step
// searches the one above.
void CCLObjectManager::SelectCodelist(const std::string& name) {
    const int32_t at = FindCodelist(name);
    codelist_ = at == -1 ? nullptr : codelists_[size_t(at)].get();
}

int32_t CCLObjectManager::GetLayerCount() const {
    return codelist_ ? codelist_->GetLayerCount() : 0;
}

std::string CCLObjectManager::GetCurrentLayerName() const {
    return layer_ ? layer_->GetName() : std::string();
}

// No current list gives an empty name, but a code that is in no layer of the list is an error and
// throws.
std::string CCLObjectManager::GetLayerNameOfCode(const std::string& code) const {
    if (!codelist_) return {};
    const CCLLayer* layer = codelist_->FindLayerOfCode(code);
    if (!layer)
        RaiseObjectError(CCLObjectException::kLayer, CCLObjectException::kSoftwareError, {});
    return layer->GetName();
}

std::string CCLObjectManager::GetLayerName(uint32_t index) const {
    const CCLLayer* layer = codelist_ ? codelist_->GetLayer(int(index)) : nullptr;
    return layer ? layer->GetName() : std::string();
}

bool CCLObjectManager::LayerExists(const std::string& name) const {
    return codelist_ && codelist_->FindLayer(name);
}

void CCLObjectManager::SelectLayer(const std::string& name) {
    layer_ = codelist_ ? codelist_->FindLayer(name) : nullptr;
}

std::string CCLObjectManager::GetCodeText(uint32_t index) const {
    const CCLCode* code = CodeAt(layer_, index);
    return code ? code->GetCode() : std::string();
}

// Compares exactly, with case, unlike FindCodelist. Returns -1 both for an absent code and when no
// layer is selected.
int32_t CCLObjectManager::FindCode(const std::string& code) const {
    if (!layer_) return -1;
    for (int i = 0; i < layer_->GetCodeCount(); ++i)
        if (layer_->GetCode(i)->GetCode() == code) return i;
    return -1;
}

// The description is the code object's name; its code text comes from GetCodeText.
std::string CCLObjectManager::GetCodeDescription(uint32_t index) const {
    const CCLCode* code = CodeAt(layer_, index);
    return code ? code->GetName() : std::string();
}

std::string CCLObjectManager::GetCodeShortcut(uint32_t index) const {
    const CCLCode* code = CodeAt(layer_, index);
    return code ? code->GetShortcut() : std::string();
}

int32_t CCLObjectManager::GetCodeCount() const {
    return layer_ ? layer_->GetCodeCount() : 0;
}

std::string CCLObjectManager::GetCurrentCode() const {
    return code_ ? code_->GetCode() : std::string();
}

std::string CCLObjectManager::GetCurrentCodeDescription() const {
    return code_ ? code_->GetName() : std::string();
}

// With no code selected, the template's preset type is named instead.
std::string CCLObjectManager::GetCurrentCodeObjectType() const {
    if (code_) return code_->GetObjectType();
    return ChoiceName(template_.CodeObjectType(), template_.CodeObjectType().GetValue());
}

std::string CCLObjectManager::GetCurrentCodeShortcut() const {
    return code_ ? code_->GetShortcut() : std::string();
}

// Searches the whole list, while FindCode and SelectCode see only the current layer. A code in
// another layer therefore exists here, yet SelectCode with it leaves no code selected.
bool CCLObjectManager::CodeExists(const std::string& code) const {
    return codelist_ && codelist_->FindLayerOfCode(code);
}

void CCLObjectManager::SelectCode(const std::string& code) {
    code_ = layer_ ? layer_->FindCode(code) : nullptr;
}

int32_t CCLObjectManager::GetCurrentCodeState() const {
    return code_ ? code_->GetState() : 0;
}

CCLCode* CCLObjectManager::SetCurrentCodeState(int32_t state) {
    if (!code_) return nullptr;
    code_->SetState(state);
    return code_;
}

// A value that is not in the choice's table gives an empty string, which the two "OrDefault"
// getters use as their sign to fall back.
std::string CCLObjectManager::ChoiceName(const CCLTemplateChoice& choice, int value) const {
    for (const auto& member : choice.GetTable())
        if (member.value == value) return Strings().Load(member.string_id);
    return {};
}

std::string CCLObjectManager::GetAttributeKindName(int kind) const {
    return ChoiceName(template_.AttrType(), kind);
}

std::string CCLObjectManager::GetValueTypeName(int valueType) const {
    return ChoiceName(template_.AttrValueType(), valueType);
}

std::string CCLObjectManager::GetValueRegionName(int valueRegion) const {
    return ChoiceName(template_.AttrValueRegion(), valueRegion);
}

// Having no current code is an error, but an index without an attribute just gives an empty name.
std::string CCLObjectManager::GetAttributeName(uint32_t index) const {
    if (!code_)
        RaiseObjectError(CCLObjectException::kAttribute, CCLObjectException::kSoftwareError, {});
    const CCLAttribute* a = code_->GetAttribute(int(index));
    return a ? a->GetName() : std::string();
}

int32_t CCLObjectManager::FindAttribute(const std::string& name) const {
    if (!code_)
        RaiseObjectError(CCLObjectException::kAttribute, CCLObjectException::kSoftwareError, {});
    for (int i = 0; i < code_->GetAttributeCount(); ++i)
        if (code_->GetAttribute(i)->GetName() == name) return i;
    return -1;
}

// The row gets its six empty cells before any check, so with no current code the caller still has
// a full blank row. A missing attribute throws.
void CCLObjectManager::GetAttributeRow(uint32_t index, std::vector<std::string>& row) const {
    row.assign(6, std::string());
    if (!code_) return;
    const CCLAttribute* a = code_->GetAttribute(int(index));
    if (!a)
        RaiseObjectError(CCLObjectException::kAttribute, CCLObjectException::kSoftwareError, {});
    row[0] = a->GetName();
    row[1] = GetAttributeKindName(a->GetKind());
    row[2] = GetValueTypeName(a->GetValueType());
    row[3] = GetValueRegionName(a->GetValueRegion());
    row[4] = a->GetValues();
    row[5] = a->GetDefault();
}

int32_t CCLObjectManager::GetAttributeCount() const {
    return code_ ? code_->GetAttributeCount() : 0;
}

std::string CCLObjectManager::GetCurrentAttributeName() const {
    return attribute_ ? attribute_->GetName() : std::string();
}

std::string CCLObjectManager::GetCurrentAttributeKindName() const {
    return GetAttributeKindName(attribute_ ? attribute_->GetKind()
                                           : template_.AttrType().GetValue());
}

std::string CCLObjectManager::GetCurrentAttributeValueTypeName() const {
    return GetValueTypeName(attribute_ ? attribute_->GetValueType()
                                       : template_.AttrValueType().GetValue());
}

std::string CCLObjectManager::GetCurrentAttributeValueRegionName() const {
    return GetValueRegionName(attribute_ ? attribute_->GetValueRegion()
                                         : template_.AttrValueRegion().GetValue());
}

// Three outcomes: empty without an attribute, the placeholder when its default is empty, otherwise
// the default itself. GetAttributeRow gives the raw default, with no placeholder.
std::string CCLObjectManager::GetCurrentAttributeDefault() const {
    if (!attribute_) return {};
    return attribute_->GetDefault().empty() ? placeholder_ : attribute_->GetDefault();
}

std::string CCLObjectManager::GetCurrentAttributeValues() const {
    return attribute_ ? attribute_->GetValues() : std::string();
}

// Falls back to the template not only without an attribute but also when the stored region has no
// name, where GetCurrentAttributeValueRegionName would return an empty string.
std::string CCLObjectManager::GetCurrentAttributeRegionOrDefault() const {
    const std::string name = attribute_ ? GetValueRegionName(attribute_->GetValueRegion()) : "";
    return !name.empty() ? name : GetValueRegionName(template_.AttrValueRegion().GetValue());
}

// The same fallback as for the region, applied to the value type.
std::string CCLObjectManager::GetCurrentAttributeTypeOrDefault() const {
    const std::string name = attribute_ ? GetValueTypeName(attribute_->GetValueType()) : "";
    return !name.empty() ? name : GetValueTypeName(template_.AttrValueType().GetValue());
}

bool CCLObjectManager::AttributeExists(const std::string& name) const {
    return code_ && code_->FindAttribute(name);
}

void CCLObjectManager::SelectAttribute(const std::string& name) {
    attribute_ = code_ ? code_->FindAttribute(name) : nullptr;
}

// The unsigned comparison also rejects a -1 from FindCodelist: converted to uint32_t it becomes
// 4294967295, which is past the end and gives null.
CCLCodelist* CCLObjectManager::GetCodelistAt(uint32_t index) const {
    return index < codelists_.size() ? codelists_[index].get() : nullptr;
}

// Hiding layers makes sure each named list has a "Default" layer; showing them removes that layer
// again where it holds no codes. It works through the selection, so the current list afterwards is
// the last named one; a caller that needs the old selection must save it first.
void CCLObjectManager::ToggleLayerMode() {
    const std::string kDefault = "Default";
    if (settings_.layersShown == 0) {
        settings_.layersShown = 1;
        for (const auto& codelist : codelists_) {
            if (codelist->GetName().empty()) continue;
            SelectCodelist(codelist->GetName());
            // Without this test SelectLayer would set the layer to null, GetCodeCount would return
            // 0 and the delete would run with no layer selected.
            if (!LayerExists(kDefault)) continue;
            SelectLayer(kDefault);
            if (GetCodeCount() == 0) DeleteCurrentLayer();
        }
    } else {
        settings_.layersShown = 0;
        for (const auto& codelist : codelists_) {
            if (codelist->GetName().empty()) continue;
            SelectCodelist(codelist->GetName());
            if (!LayerExists(kDefault)) NewLayer(kDefault);
        }
    }
}

// Takes a Modified Julian Date or a full Julian Date. For example, 2451545.0 is reduced to
// 51544.5: day 51544 is 1 January 2000, and the fraction 0.5 is 720 minutes, so 12:00.
std::string CCLObjectManager::ModifiedText(double mjd) {
    std::tm when{};
    if (mjd == 0.0) {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &when);
    } else {
        // Values this large are taken as full Julian Dates, whose days begin at noon; the half in
        // the offset moves the start of the day to midnight.
        if (mjd >= 2400000.5) mjd -= 2400000.5;
        // A date read from a damaged file has no calendar day.
        if (!std::isfinite(mjd) || std::fabs(mjd) > 1e7) return {};
        // Rounds down rather than toward zero, so the fraction stays between 0 and 1 for dates
        // before the epoch too: -0.25 becomes day -1 and 0.75.
        const double days = std::floor(mjd);
        const double fraction = mjd - days;
        int year = 0, month = 0, day = 0;
        // Day 0 of the modified count is Julian day number 2400001. The range check above keeps
        // the conversion to long and the products inside the function within bounds.
        JulianDayToDate(long(days) + 2400001, year, month, day);
        // std::tm counts years from 1900 and months from 0. Weekday, day of the year and seconds
        // stay 0 here, so the format string should use only date, hour and minute.
        when.tm_year = year - 1900;
        when.tm_mon = month - 1;
        when.tm_mday = day;
        // Truncated minutes; the tolerance keeps a time stored as a fraction from losing one.
        const int minutes = int(std::floor(fraction * 1440.0 + 1e-6));
        when.tm_hour = minutes / 60;
        when.tm_min = minutes % 60;
    }
    std::string format = Strings().Load(IDS_MODIFIED_FORMAT);
    if (format.empty()) format = "%m-%d-%y %I:%M";
    char text[64];
    // strftime returns 0 when the text doesn't fit and leaves the buffer unspecified; building the
    // string from n then gives an empty one.
    const size_t n = std::strftime(text, sizeof text, format.c_str(), &when);
    return std::string(text, n);
}

}  // namespace kelmo
