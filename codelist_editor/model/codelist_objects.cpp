/*
 * Implements the tree of a code list: a list holds layers, a layer holds codes and a code holds
 * attributes, each level owning the one below. New objects take their initial types from the model
 * owner when there is one, and fixed values otherwise. Codes and lists carry a state that records
 * edits, while lookups ignore case. Cloning runs down the tree level by level and gives up with
 * null as soon as one child cannot be copied or added.
 */
#include "codelist_editor/model/codelist_objects.h"

#include <cmath>
#include <limits>
#include <vector>

#include "codelist_editor/model/codelist_enums.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/c_locale.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelmo {
namespace {

// The marker for "no default" is never empty, so an attribute whose default is an empty text is
// not mistaken for one without a default.
std::string NoDefaultText() {
    const std::string text = Strings().Load(IDS_NO_DEFAULT);
    return text.empty() ? "None" : text;
}

// Codes store the object type as display text, not as a number. Without an owner, or with a number
// the table does not hold, the text is empty.
std::string DefaultObjectType(const CCLModelOwner* owner) {
    return owner ? EnumText(kObjectTypes, owner->GetCodeObjectType()) : std::string();
}

// Two blanks in a row produce an empty element, which counts in the numbering: in "a  b" the b is
// number 3.
std::vector<std::string> BlankElements(const std::string& values) {
    std::vector<std::string> elements;
    CCLDelimitedList(values, ' ').Split(elements);
    return elements;
}

}  // namespace

// Attribute

CCLAttribute::CCLAttribute(CCLModelOwner* owner)
    : CCLObject(owner),
      kind_(owner ? owner->GetAttrType() : CL_ATTR_NORMAL),
      valueType_(owner ? owner->GetAttrValueType() : CL_VT_CHARACTER),
      valueRegion_(owner ? owner->GetAttrValueRegion() : CL_VR_NONE),
      default_(NoDefaultText()) {}

std::unique_ptr<CCLAttribute> CCLAttribute::Clone() const {
    auto clone = std::make_unique<CCLAttribute>(GetOwner(), GetName(), GetId());
    clone->SetKind(kind_);
    // The value type has to be set before the values and the default, because both of those
    // setters normalise according to it.
    clone->SetValueType(valueType_);
    clone->SetValueRegion(valueRegion_);
    clone->SetValues(values_);
    clone->SetDefault(default_);
    return clone;
}

// For a real attribute "1.50 2.00" is stored as "1.5 2". The default gets the same treatment, so
// the exact comparison in GetDefaultNumber finds it among the values however many zeros were
// typed.
void CCLAttribute::SetValues(const std::string& text) {
    values_ = text;
    if (valueType_ == CL_VT_REAL) NormaliseRealList(values_);
}

void CCLAttribute::SetDefault(const std::string& text) {
    default_ = text;
    if (valueType_ == CL_VT_REAL) NormaliseRealText(default_);
}

// The result has two meanings. For a number outside a choice list it is the default itself;
// otherwise it is the position of the default among the values, counted from 1. With the values "A
// B C" and the default "C" it is 3.
double CCLAttribute::GetDefaultNumber() const {
    // No default gives 1.0, the same as the first element, so the result alone does not tell the
    // two apart.
    if (default_ == NoDefaultText()) return 1.0;
    if ((valueType_ == CL_VT_INTEGER || valueType_ == CL_VT_REAL) &&
        valueRegion_ != CL_VR_CHOICE_LIST)
        return platform::LeadingDouble(default_);
    const auto elements = BlankElements(values_);
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i] == default_) return double(i + 1);
    return 1.0;
}

void CCLAttribute::SetDefaultNumber(double v) {
    // A choice list or a range without values has nothing to choose from or to bound the number,
    // so the default stays as it is.
    if (values_.empty() && valueRegion_ != CL_VR_NONE) return;
    if (valueRegion_ == CL_VR_CHOICE_LIST || valueType_ == CL_VT_CHARACTER) {
        const auto elements = BlankElements(values_);
        // Written as a negated range so that NaN is refused too. With three elements, values from
        // 1 up to but not including 4 pass; 3.7 picks the third.
        if (!(v >= 1.0 && v < double(elements.size()) + 1.0)) return;
        default_ = elements[size_t(v) - 1];
    } else if (valueType_ == CL_VT_REAL) {
        SetDefault(platform::CFormat("%.15g", v));
    } else if (valueType_ == CL_VT_INTEGER) {
        // Truncated toward zero; a value beyond the integers is no default at all.
        if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return;
        // The check above keeps the cast within a long long, whose limit is about 9.22e18. 2.9
        // becomes "2" and -2.9 becomes "-2".
        SetDefault(std::to_string(static_cast<long long>(v)));
    }
}

// Code

CCLCode::CCLCode(CCLModelOwner* owner) : CCLObject(owner), objectType_(DefaultObjectType(owner)) {}

// The description is handed to the base object as its name, so GetName on a code gives the
// description; the code text itself lives in code_.
CCLCode::CCLCode(CCLModelOwner* owner, std::string code, std::string description, int32_t id,
                 int state)
    : CCLObject(owner, std::move(description), id),
      code_(std::move(code)),
      state_(state),
      objectType_(DefaultObjectType(owner)) {}

std::unique_ptr<CCLCode> CCLCode::Clone() const {
    auto clone = std::make_unique<CCLCode>(GetOwner(), code_, GetName(), GetId(), CL_STATE_NEW);
    clone->SetObjectType(objectType_);
    clone->SetShortcut(shortcut_);
    for (const auto& attribute : attributes_.Items()) {
        auto copy = attribute->Clone();
        // On failure the half-built clone is released together with the attributes already copied,
        // and the caller gets null.
        if (!copy || !clone->AddAttribute(std::move(copy))) return nullptr;
    }
    return clone;
}

// The state is set without comparing old and new text, so assigning the same code again also
// counts as a change.
void CCLCode::SetCode(const std::string& code) {
    code_ = code;
    state_ = CL_STATE_CHANGED;
}

void CCLCode::SetObjectType(const std::string& type) {
    objectType_ = type;
    state_ = CL_STATE_CHANGED;
}

void CCLCode::SetShortcut(const std::string& shortcut) {
    shortcut_ = shortcut;
    state_ = CL_STATE_CHANGED;
}

void CCLCode::SetShortcutNumber(int number) {
    // The number is cut to 16 bits and written without leading zeros: 65541 gives "5".
    SetShortcut(std::to_string(static_cast<uint16_t>(number)));
}

bool CCLCode::AddAttribute(std::unique_ptr<CCLAttribute>&& attribute) {
    const bool added = attributes_.Add(std::move(attribute));
    state_ = CL_STATE_CHANGED;
    return added;
}

std::unique_ptr<CCLAttribute> CCLCode::ReplaceAttribute(const CCLAttribute* old,
                                                        std::unique_ptr<CCLAttribute>&& attribute) {
    state_ = CL_STATE_CHANGED;
    return attributes_.Replace(old, std::move(attribute));
}

bool CCLCode::InsertAttribute(std::unique_ptr<CCLAttribute>&& attribute,
                              const CCLAttribute* before) {
    state_ = CL_STATE_CHANGED;
    // Without a "before" the attribute goes to the end; with one that is not in this code, nothing
    // is inserted and the caller keeps the attribute.
    return attributes_.Insert(std::move(attribute), before);
}

std::unique_ptr<CCLAttribute> CCLCode::RemoveAttribute(const CCLAttribute* attribute) {
    auto removed = attributes_.Remove(attribute);
    // An attribute that does not belong to this code leaves the state alone.
    if (removed) state_ = CL_STATE_CHANGED;
    return removed;
}

// Searches from the back, so the last of several names that differ just by case is the one found.
CCLAttribute* CCLCode::FindAttribute(std::string_view name) const {
    return attributes_.FindLast(
        [name](const CCLAttribute& a) { return platform::EqualsNoCase(a.GetName(), name); });
}

// Layer

std::unique_ptr<CCLLayer> CCLLayer::Clone() const {
    auto clone = std::make_unique<CCLLayer>(GetOwner(), GetName(), GetId());
    for (const auto& code : codes_.Items()) {
        auto copy = code->Clone();
        if (!copy || !clone->AddCode(std::move(copy))) return nullptr;
    }
    return clone;
}

CCLCode* CCLLayer::FindCode(std::string_view code) const {
    return codes_.FindLast(
        [code](const CCLCode& c) { return platform::EqualsNoCase(c.GetCode(), code); });
}

// Code list

CCLCodelist::CCLCodelist(CCLModelOwner* owner, std::string name, int32_t id, int state,
                         double modified, std::string author, std::string folder)
    : CCLObject(owner, std::move(name), id),
      state_(state),
      modified_(modified == -1.0 ? CTimeToMJD(std::time(nullptr)) : modified),
      author_(std::move(author)),
      folder_(std::move(folder)),
      templateId_(owner ? owner->GetTemplateId() : 0) {}

void CCLCodelist::SetName(const std::string& name) {
    // Must run before the base class takes the new name, as it needs the old one. A first name, a
    // change of case alone and a list that is still new do not count as renaming. Changing the
    // name back later does not clear the flag; SetState with the unchanged state does.
    if (!GetName().empty() && !platform::EqualsNoCase(GetName(), name) && state_ != CL_STATE_NEW)
        nameChanged_ = true;
    CCLObject::SetName(name);
}

// A new list stays new, because it has to remain distinguishable from a changed one. The return
// value is the state before the call.
int CCLCodelist::MarkModified() {
    const int before = state_;
    if (state_ != CL_STATE_NEW && state_ != CL_STATE_CHANGED) state_ = CL_STATE_CHANGED;
    return before;
}

void CCLCodelist::SetState(int state) {
    state_ = state;
    if (state == CL_STATE_UNCHANGED) nameChanged_ = false;
}

CCLLayer* CCLCodelist::FindLayer(std::string_view name) const {
    return layers_.FindLast(
        [name](const CCLLayer& l) { return platform::EqualsNoCase(l.GetName(), name); });
}

// Takes the first match in layer order, whereas FindCode of a layer takes the last one.
CCLCode* CCLCodelist::FindCode(std::string_view code) const {
    const CCLLayer* layer = FindLayerOfCode(code);
    if (!layer) return nullptr;
    for (int i = 0; i < layer->GetCodeCount(); ++i)
        if (platform::EqualsNoCase(layer->GetCode(i)->GetCode(), code)) return layer->GetCode(i);
    return nullptr;
}

CCLLayer* CCLCodelist::FindLayerOfCode(std::string_view code) const {
    for (const auto& layer : layers_.Items())
        for (int i = 0; i < layer->GetCodeCount(); ++i)
            if (platform::EqualsNoCase(layer->GetCode(i)->GetCode(), code)) return layer.get();
    return nullptr;
}

bool CCLCodelist::IsShortcutFree(std::string_view shortcut) const {
    // Codes without a shortcut do not compete with each other, so an empty one is free however
    // many codes have none.
    if (shortcut.empty()) return true;
    std::string_view wanted = shortcut;
    if (shortcut.front() == '0') {
        // "07" is looked up as "7", the form SetShortcutNumber stores. Other shortcuts lose their
        // outer blanks, so " 12 " is compared as "12".
        wanted = shortcut.substr(shortcut.size() - 1);
    } else {
        while (!wanted.empty() && wanted.front() == ' ') wanted.remove_prefix(1);
        while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
    }
    for (const auto& layer : layers_.Items())
        for (int i = 0; i < layer->GetCodeCount(); ++i)
            if (layer->GetCode(i)->GetShortcut() == wanted) return false;
    return true;
}

std::string CCLCodelist::FilePath() const {
    // The file it came from while the list stays in that file's folder.
    const auto without_slash = [](std::string_view path) -> std::string_view {
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        return path;
    };
    // Trailing slashes are ignored in the comparison, so "/data/" and "/data" are the same folder,
    // while "/" itself is kept. A renamed list keeps its old file as long as the folder matches;
    // after a move the path is built from the current name.
    const std::string file_folder = platform::DirName(file_);
    if (!file_.empty() && without_slash(file_folder) == without_slash(folder_)) return file_;
    return CodelistFilePath(folder_, GetName());
}

std::unique_ptr<CCLCodelist> CCLCodelist::Clone() const {
    // The copy keeps name and id but not author or folder. The date of -1.0 makes the constructor
    // use the current time, and the template number comes from the owner, not from this list.
    auto clone = std::make_unique<CCLCodelist>(GetOwner(), GetName(), GetId(), CL_STATE_NEW, -1.0,
                                               std::string(), std::string());
    for (const auto& layer : layers_.Items()) {
        auto copy = layer->Clone();
        if (!copy || !clone->AddLayer(std::move(copy))) return nullptr;
    }
    return clone;
}

}  // namespace kelmo
