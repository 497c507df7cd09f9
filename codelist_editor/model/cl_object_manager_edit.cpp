// The object manager's editing operations: every rule is tested before anything changes, and
// a child that its parent refuses is freed before the exception leaves.
#include <sys/stat.h>

#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/codelist_helpers.h"
#include "platform/text.h"

namespace kelmo {
namespace {

// Kind, value type, value region and default from the template: a named copy left them unset,
// and a region that is none of the three keeps a string default out of the stored row.
std::unique_ptr<CCLAttribute> NamedAttribute(CCLModelOwner* owner, const std::string& name) {
    auto attribute = std::make_unique<CCLAttribute>(owner);
    attribute->SetName(name);
    return attribute;
}

using E = CCLObjectException;

// A set of eight single characters; the doubled backslash stands for one. Only code-list names are
// tested against it, because they become part of a file path. Layer names, code texts and
// attribute names may contain these characters.
constexpr char kForbidden[] = "?*;\\<>/|";

// Looks for any one character of the set, not for the whole string: "a/b" is refused for its
// slash, and an empty name passes.
bool HasForbiddenCharacter(const std::string& name) {
    return name.find_first_of(kForbidden) != std::string::npos;
}

// Names and code texts end the lists the storage reads back, so none may be empty.
bool IsBlank(const std::string& text) {
    // True for "" as well as for blanks. The rename operations use this stricter test, so an
    // object that has a name cannot lose it again.
    return platform::Trim(text).empty();
}

// A new object is made without a name ("") and gets one in its dialog; blanks alone are no
// name. Saving refuses a list that still holds an object without a name.
bool IsBlankText(const std::string& text) {
    // "" gives false, "  " gives true and "A" gives false. The operations that create objects use
    // this test.
    return !text.empty() && IsBlank(text);
}

}  // namespace

// Code lists

bool CCLObjectManager::IsValidCodelistName(std::string& name, bool allowSame) const {
    // The trimmed text becomes a new string before `name` is overwritten, and the caller then sees
    // exactly what was tested: " Set A " comes back as "Set A".
    name = std::string(platform::Trim(name));
    return CheckCodelistName(name, allowSame);
}

bool CCLObjectManager::IsValidCodelistNameCopy(std::string name, bool allowSame) const {
    return IsValidCodelistName(name, allowSame);
}

// Blank names and forbidden characters fail in every case; `skipDuplicates` lifts only the
// comparison with the other lists. Letter case is ignored for ASCII letters. With "Pipes" selected
// and "Roads" also open, "PIPES" passes as the list's own name, while "roads" fails unless
// duplicates are skipped.
bool CCLObjectManager::CheckCodelistName(const std::string& name, bool skipDuplicates) const {
    const std::string trimmed(platform::Trim(name));
    if (trimmed.empty() || HasForbiddenCharacter(trimmed)) return false;
    const std::string lower = platform::ToLowerAscii(trimmed);
    // The selected list's own name is accepted before the search below, which would otherwise find
    // that same list and refuse a name left unchanged.
    if ((codelist_ && lower == platform::ToLowerAscii(codelist_->GetName())) || skipDuplicates ||
        codelists_.empty())
        return true;
    for (uint32_t i = 0; i < codelists_.size(); ++i)
        if (platform::ToLowerAscii(GetCodelistName(i)) == lower) return false;
    return true;
}

bool CCLObjectManager::IsValidFolder(std::string& path) const {
    path = std::string(platform::Trim(path));
    return FolderExists(path);
}

// An absolute local path naming a folder; network paths ("//host/...") are not taken.
bool CCLObjectManager::FolderExists(const std::string& path) const {
    std::string folder(platform::Trim(path));
    // Relative paths are refused, so the answer does not depend on the process's current
    // directory.
    if (folder.empty() || folder[0] != '/' || folder.compare(0, 2, "//") == 0) return false;
    // Drops one trailing slash, so "/data/" is looked up as "/data". The length test keeps the
    // root "/" from becoming empty.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder. A path that is
    // missing or cannot be reached gives false, and st_mode is read only after stat has succeeded.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Tests the name as given, without trimming it, and the callers store that same text. A caller
// that wants outer blanks removed runs IsValidCodelistName first.
void CCLObjectManager::CheckNewCodelistName(const std::string& name) const {
    if (IsBlankText(name) || HasForbiddenCharacter(name))
        RaiseObjectError(E::kCodelist, E::kInvalid, name);
    if (FindCodelist(name) != -1) RaiseObjectError(E::kCodelist, E::kAlreadyExists, name);
}

std::unique_ptr<CCLCodelist> CCLObjectManager::MakeCodelist(const std::string& name) const {
    // The owner interface is const-free; the new list only reads the template through it.
    auto* owner = const_cast<CCLObjectManager*>(this);
    // Id -1 together with CL_STATE_NEW describes a list that has no stored copy.
    // DeleteCurrentCodelist relies on the state to decide whether something must be removed from
    // the storage later.
    return std::make_unique<CCLCodelist>(owner, name, -1, CL_STATE_NEW, -1.0, std::string(),
                                         std::string());
}

void CCLObjectManager::NewCodelist(const std::string& name) {
    if (!CanCreateCodelist()) return;
    CheckNewCodelistName(name);
    try {
        // If the vector cannot grow, the temporary pointer still owns the list and frees it, and
        // the lists already held are unchanged.
        codelists_.push_back(MakeCodelist(name));
    } catch (const std::bad_alloc&) {
        // Turned into the model's own exception, so callers meet running out of memory in the same
        // form as the other refusals.
        RaiseObjectError(E::kCodelist, E::kOutOfMemory, name);
    }
    // Comes last, so the title does not show a list that could not be added.
    SetDocumentTitle(name);
}

void CCLObjectManager::InsertCodelist(const std::string& name, const std::string& beforeName) {
    if (!CanAddCodelist()) return;
    // NewCodelist repeats its own checks, adds at the end and sets the document title; an
    // insertion in front of another list leaves the title alone.
    if (beforeName.empty()) return NewCodelist(name);
    // The characters are tested here too: the name becomes part of the file's path.
    CheckNewCodelistName(name);
    // Looked up by name just before use, since an index is valid only while the vector stays
    // unchanged. With lists A and B and `beforeName` "B", the index is 1 and the result is A, new,
    // B.
    const int32_t before = FindCodelist(beforeName);
    if (before == -1) RaiseObjectError(E::kCodelist, E::kSoftwareError, {});
    try {
        codelists_.insert(codelists_.begin() + before, MakeCodelist(name));
    } catch (const std::bad_alloc&) {
        RaiseObjectError(E::kCodelist, E::kOutOfMemory, name);
    }
}

void CCLObjectManager::CopyCurrentCodelist(const std::string& newName) {
    if (!codelist_) RaiseObjectError(E::kCodelist, E::kCannotDelete, {});
    // The new name is tested before the list is cloned, so a refused name costs no copy and leaves
    // nothing to undo.
    CheckNewCodelistName(newName);
    std::unique_ptr<CCLCodelist> clone;
    try {
        clone = codelist_->Clone();
        if (!clone) RaiseObjectError(E::kCodelist, E::kOutOfMemory, newName);
        clone->SetId(-1);
        clone->SetName(newName);
        // Marks the copy as not stored, whatever state the source is in. If it is deleted before a
        // save, DeleteCurrentCodelist leaves no placeholder for it.
        clone->SetState(CL_STATE_NEW);
        clone->SetFolder(std::string());
        codelists_.push_back(std::move(clone));
    } catch (const std::bad_alloc&) {
        RaiseObjectError(E::kCodelist, E::kOutOfMemory, newName);
    }
    SetDocumentTitle(newName);
}

void CCLObjectManager::RenameCurrentCodelist(const std::string& newName) {
    // Here "" is refused too, unlike in NewCodelist: a rename must end with a real name.
    if (IsBlank(newName) || HasForbiddenCharacter(newName))
        RaiseObjectError(E::kCodelist, E::kInvalid, newName);
    // Three outcomes follow. A name that no list holds is set and the list is marked; the selected
    // list's own name changes nothing but the title; a name held by another list raises
    // kCannotUpdate. With nothing selected, the last two branches cannot match the selection, so
    // that case raises as well.
    const int32_t held = FindCodelist(newName);
    if (held == -1) {
        if (!codelist_) RaiseObjectError(E::kCodelist, E::kCannotUpdate, newName);
        codelist_->SetName(newName);
        codelist_->MarkModified();
    } else if (codelists_[size_t(held)].get() != codelist_) {
        RaiseObjectError(E::kCodelist, E::kCannotUpdate, newName);
    }
    SetDocumentTitle(newName);
}

void CCLObjectManager::SetCurrentCodelistAuthor(const std::string& author) {
    // The setters for author and folder pass over a missing selection, while the rename raises an
    // error for it.
    if (!codelist_) return;
    codelist_->SetAuthor(author);
    MarkCodelist();
}

// Takes the folder as given; whether it exists is tested separately by IsValidFolder.
void CCLObjectManager::SetCurrentCodelistFolder(const std::string& folder) {
    if (!codelist_) return;
    codelist_->SetFolder(folder);
    // Save As: the list goes to a file of its folder and name from now on.
    codelist_->SetFile({});
    MarkCodelist();
}

// Finds both lists by name and leaves the selection alone, so neither of them has to be selected.
// Both names are resolved before anything is written, and one unknown name stops the copy.
void CCLObjectManager::CopyCodelistAuthor(const std::string& sourceName,
                                          const std::string& targetName) {
    const int32_t source = FindCodelist(sourceName);
    const int32_t target = FindCodelist(targetName);
    if (source == -1 || target == -1) RaiseObjectError(E::kCodelist, E::kSoftwareError, {});
    CCLCodelist& to = *codelists_[size_t(target)];
    to.SetAuthor(codelists_[size_t(source)]->GetAuthor());
    // Marked, or the next save would not write the new author.
    to.MarkModified();
}

void CCLObjectManager::DeleteCurrentCodelist() {
    // Searches by address, not by name, because erase needs the position of exactly the selected
    // object. With no selection the search runs to the end and the next test raises.
    auto at = codelists_.begin();
    while (at != codelists_.end() && at->get() != codelist_) ++at;
    if (!codelist_ || at == codelists_.end()) RaiseObjectError(E::kCodelist, E::kCannotDelete, {});
    // A list that was never stored can simply be dropped; any other state means a stored copy has
    // to be removed later.
    if (codelist_->GetState() != CL_STATE_NEW) {
        try {
            // Stands for the stored copy until the next SaveAll removes it.
            auto placeholder = std::make_unique<CCLCodelist>(
                this, codelist_->GetName(), codelist_->GetId(), codelist_->GetState(),
                codelist_->GetModified(), codelist_->GetAuthor(), codelist_->GetFolder());
            // Done while the list still exists, because the placeholder is filled from it. Growing
            // deleted_ does not disturb `at`, which points into codelists_.
            deleted_.push_back(std::move(placeholder));
        } catch (const std::bad_alloc&) {
            // The list itself is still in codelists_ at this point. The deletion is given up, but
            // the selection is cleared all the same, so the user has to select again.
            ClearAllSelection();
            RaiseObjectError(E::kCodelist, E::kCannotDelete, {});
        }
    }
    // Frees the list with its layers, codes and attributes. From here until the next statement the
    // selection pointers may lead to freed objects, so nothing may use them in between.
    codelists_.erase(at);
    ClearAllSelection();
}

// Layers

void CCLObjectManager::NewLayer(const std::string& name) {
    // Refuses at the limit, not past it: with a maximum of 3, a list with 2 layers takes another
    // and a list with 3 does not. The same comparison guards codes and attributes.
    if (GetLayerCount() >= template_.LayerMaxCount().GetValue())
        RaiseObjectError(E::kLayer, E::kMaxCapacity, name);
    if (!codelist_) return;
    if (IsBlankText(name)) RaiseObjectError(E::kLayer, E::kInvalid, name);
    // Layer names are unique within their list only; another code list may use the same name.
    if (codelist_->FindLayer(name)) RaiseObjectError(E::kLayer, E::kAlreadyExists, name);
    // The new layer is handed over as a temporary unique_ptr, so it has an owner whether or not
    // the list takes it. The selection is not moved to it.
    if (!codelist_->AddLayer(std::make_unique<CCLLayer>(this, name, -1)))
        RaiseObjectError(E::kLayer, E::kOutOfMemory, name);
    MarkCodelist();
}

void CCLObjectManager::InsertLayer(const std::string& name, const std::string& beforeName) {
    if (!codelist_) return;
    if (IsBlankText(name)) RaiseObjectError(E::kLayer, E::kInvalid, name);
    if (codelist_->FindLayer(name)) RaiseObjectError(E::kLayer, E::kAlreadyExists, name);
    // The instrument class's limit holds for inserted layers as for added ones.
    if (GetLayerCount() >= template_.LayerMaxCount().GetValue())
        RaiseObjectError(E::kLayer, E::kMaxCapacity, name);
    // May be null if no layer has that name. It is passed on as it is, without the error that
    // InsertCodelist raises for an unknown `beforeName`.
    const CCLLayer* before = codelist_->FindLayer(beforeName);
    if (!codelist_->InsertLayer(std::make_unique<CCLLayer>(this, name, -1), before))
        RaiseObjectError(E::kLayer, E::kOutOfMemory, name);
    MarkCodelist();
}

void CCLObjectManager::RenameCurrentLayer(const std::string& newName) {
    if (!codelist_ || !layer_) RaiseObjectError(E::kLayer, E::kCannotUpdate, newName);
    if (IsBlank(newName)) RaiseObjectError(E::kLayer, E::kInvalid, newName);
    // A name held by any layer of the list is refused, and that includes the selected layer's
    // present name.
    if (codelist_->FindLayer(newName)) RaiseObjectError(E::kLayer, E::kCannotUpdate, newName);
    layer_->SetName(newName);
    MarkCodelist();
}

void CCLObjectManager::DeleteCurrentLayer() {
    if (!codelist_ || !layer_) RaiseObjectError(E::kLayer, E::kCannotDelete, {});
    if (!codelist_->RemoveLayer(layer_)) RaiseObjectError(E::kLayer, E::kCannotDelete, {});
    // The codes and attributes under the layer go with it, so the pointers on all three levels are
    // dropped. The saved ones are cleared even if they belong to another layer; the selected list
    // stays selected.
    layer_ = savedLayer_ = nullptr;
    code_ = savedCode_ = nullptr;
    attribute_ = savedAttribute_ = nullptr;
    MarkCodelist();
}

// Codes

void CCLObjectManager::ApplyDefaultNames(CCLCode* code, std::vector<std::string>* addedNames) {
    CCLCode* const remembered = code_;
    // NewAttribute adds to the selected code, so the new code is made the selected one for the
    // length of this loop and the earlier selection is put back at the end.
    code_ = code;
    // A code that already has attributes is left as it is.
    if (code->GetAttributeCount() == 0) {
        for (const std::string& piece : template_.AttrDefNameList().Split()) {
            const std::string name(platform::Trim(piece));
            if (name.empty()) continue;
            try {
                // A refused name is reported and the loop goes on with the next. With room for two
                // attributes and the defaults X, Y and Z, X and Y are added, Z is reported as over
                // capacity, and `addedNames` receives X and Y.
                NewAttribute(name);
                if (addedNames) addedNames->push_back(name);
            } catch (const CCLObjectException& e) {
                e.ReportError();
            }
        }
    }
    code_ = remembered;
}

void CCLObjectManager::NewCode(const std::string& code, std::vector<std::string>* addedNames) {
    if (GetCodeCount() >= template_.CodeMaxCount().GetValue())
        RaiseObjectError(E::kCode, E::kMaxCapacity, code);
    if (!codelist_ || !layer_) return;
    if (IsBlankText(code)) RaiseObjectError(E::kCode, E::kInvalid, code);
    // Searches the whole list, not just the selected layer: a code text may occur once per code
    // list, whichever layer holds it.
    if (codelist_->FindLayerOfCode(code)) RaiseObjectError(E::kCode, E::kAlreadyExists, code);
    auto created = std::make_unique<CCLCode>(this, code, std::string(), -1, CL_STATE_NEW);
    // Taken before the move, which leaves `created` empty. The layer owns the object afterwards,
    // and its address stays the same.
    CCLCode* const added = created.get();
    if (!layer_->AddCode(std::move(created))) RaiseObjectError(E::kCode, E::kOutOfMemory, code);
    // Runs once the layer has the code, so a refused code gets no attributes. A refused default
    // name does not undo the code.
    ApplyDefaultNames(added, addedNames);
    MarkCodelist();
}

// Does not mark the list, because NewCode or InsertCode has already done so when this runs.
void CCLObjectManager::FillNewCode(const std::string& description, const std::string& objectType,
                                   const std::string& shortcut) {
    CCLCode* const created = code_;
    if (!created) return;
    // The description is kept as the code's name; the code text itself is a separate field set by
    // SetCode.
    created->SetName(description);
    // An empty type or shortcut means "not given" and leaves what the code already has. A shortcut
    // already in use is dropped without a message, since the code itself is valid without it.
    if (!objectType.empty()) created->SetObjectType(objectType);
    if (!shortcut.empty() && codelist_->IsShortcutFree(shortcut)) created->SetShortcut(shortcut);
}

void CCLObjectManager::NewCode(const std::string& code, const std::string& description,
                               const std::string& objectType, const std::string& shortcut) {
    CCLCode* const remembered = code_;
    // If this throws, code_ has not been touched yet and the selection is intact.
    NewCode(code, nullptr);
    // Repeats the test because the shorter NewCode returns quietly when list or layer is missing,
    // and the next statement would follow a null pointer.
    if (!codelist_ || !layer_) return;
    // The code just added is the last of its layer: with four codes now present it is the one at
    // index 3.
    code_ = layer_->GetCode(layer_->GetCodeCount() - 1);
    FillNewCode(description, objectType, shortcut);
    code_ = remembered;
}

void CCLObjectManager::InsertCode(const std::string& code, const std::string& beforeCode) {
    if (!codelist_ || !layer_) return;
    if (IsBlankText(code)) RaiseObjectError(E::kCode, E::kInvalid, code);
    if (codelist_->FindLayerOfCode(code)) RaiseObjectError(E::kCode, E::kAlreadyExists, code);
    if (GetCodeCount() >= template_.CodeMaxCount().GetValue())
        RaiseObjectError(E::kCode, E::kMaxCapacity, code);
    // Searched in the whole list, so that a code in another layer is recognised and refused below.
    // An unknown text gives null, which is passed on to the layer.
    const CCLCode* before = codelist_->FindCode(beforeCode);
    // A code that lies in another layer cannot stand before the new one.
    if (before && codelist_->FindLayerOfCode(beforeCode) != layer_)
        RaiseObjectError(E::kCode, E::kCannotSave, code);
    auto created = std::make_unique<CCLCode>(this);
    created->SetCode(code);
    CCLCode* const added = created.get();
    if (!layer_->InsertCode(std::move(created), before))
        RaiseObjectError(E::kCode, E::kCannotSave, code);
    // No list of added names is kept here; refused default names are still reported.
    ApplyDefaultNames(added, nullptr);
    MarkCodelist();
}

void CCLObjectManager::InsertCode(const std::string& code, const std::string& beforeCode,
                                  const std::string& description, const std::string& objectType,
                                  const std::string& shortcut) {
    CCLCode* const remembered = code_;
    InsertCode(code, beforeCode);
    if (!codelist_ || !layer_) return;
    // Found by its text, since an inserted code need not be the last one. The duplicate test has
    // made sure that the text was new to the list.
    code_ = layer_->FindCode(code);
    FillNewCode(description, objectType, shortcut);
    code_ = remembered;
}

void CCLObjectManager::SetCurrentCode(const std::string& code) {
    if (!codelist_ || !code_) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    if (IsBlank(code)) RaiseObjectError(E::kCode, E::kInvalid, code);
    const CCLCode* found = codelist_->FindCode(code);
    // The code already has this text, so nothing changes and the list is not marked. This has to
    // come before the next test, which would take the code for its own duplicate.
    if (found == code_) return;
    if (found) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    code_->SetCode(code);
    MarkCodelist();
}

void CCLObjectManager::SetCurrentCodeDescription(const std::string& description) {
    if (!codelist_ || !code_) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    code_->SetName(description);
    MarkCodelist();
}

void CCLObjectManager::SetCurrentCodeShortcut(std::string& shortcut) {
    if (!codelist_ || !code_) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    // No exception here: the caller gets the present shortcut back through the reference, and the
    // list is not marked. Entering the code's own shortcut again ends with the same text on either
    // path.
    if (!IsShortcutFree(shortcut, codelist_)) {
        shortcut = code_->GetShortcut();
        return;
    }
    code_->SetShortcut(shortcut);
    MarkCodelist();
}

void CCLObjectManager::SetCurrentCodeObjectType(const std::string& objectType) {
    if (!codelist_ || !code_) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    code_->SetObjectType(objectType);
    MarkCodelist();
}

void CCLObjectManager::DeleteCurrentCode() {
    if (!codelist_ || !layer_ || !code_) throw CCLUserException();
    if (!layer_->RemoveCode(code_)) RaiseObjectError(E::kCode, E::kSoftwareError, {});
    // The attributes lived inside the code, so their pointers go too. The layer stays selected and
    // ready for the next code.
    code_ = savedCode_ = nullptr;
    attribute_ = savedAttribute_ = nullptr;
    MarkCodelist();
}

// Attributes

void CCLObjectManager::AddAttributeTo(const std::string& name, CCLCodelist* codelist,
                                      CCLCode* code) {
    // Both arguments are tested here because NewAttribute passes the selection on unchecked.
    // Adding an attribute with no code selected therefore raises an error, where InsertAttribute
    // just returns.
    if (!codelist || !code) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    if (code->GetAttributeCount() >= template_.AttrMaxCount().GetValue())
        RaiseObjectError(E::kAttribute, E::kMaxCapacity, name);
    if (IsBlankText(name)) RaiseObjectError(E::kAttribute, E::kInvalid, name);
    // Attribute names are unique within one code; other codes may repeat them, as the template's
    // defaults do.
    if (code->FindAttribute(name)) RaiseObjectError(E::kAttribute, E::kAlreadyExists, name);
    if (!code->AddAttribute(NamedAttribute(this, name)))
        RaiseObjectError(E::kAttribute, E::kOutOfMemory, name);
    // Marks the objects passed in rather than the selection, because ApplyDefaultAttributeNames
    // walks through codes that are not selected.
    codelist->MarkModified();
    code->SetState(CL_STATE_CHANGED);
}

void CCLObjectManager::NewAttribute(const std::string& name) {
    AddAttributeTo(name, codelist_, code_);
}

void CCLObjectManager::InsertAttribute(const std::string& name, const std::string& beforeName) {
    if (!codelist_ || !code_) return;
    if (IsBlankText(name)) RaiseObjectError(E::kAttribute, E::kInvalid, name);
    if (code_->FindAttribute(name)) RaiseObjectError(E::kAttribute, E::kAlreadyExists, name);
    if (code_->GetAttributeCount() >= template_.AttrMaxCount().GetValue())
        RaiseObjectError(E::kAttribute, E::kMaxCapacity, name);
    // Null when the name is unknown, and handed on to the code without an error.
    const CCLAttribute* before = code_->FindAttribute(beforeName);
    if (!code_->InsertAttribute(NamedAttribute(this, name), before))
        RaiseObjectError(E::kAttribute, E::kOutOfMemory, name);
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::RenameCurrentAttribute(const std::string& newName) {
    if (!codelist_ || !code_ || !attribute_) return;
    if (IsBlank(newName)) RaiseObjectError(E::kAttribute, E::kInvalid, newName);
    const CCLAttribute* found = code_->FindAttribute(newName);
    // Keeping the present name is accepted quietly. SetCurrentAttributeRow depends on this, since
    // it sends the name along even when only other fields have changed.
    if (found == attribute_) return;
    if (found) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    attribute_->SetName(newName);
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::CopyAttribute(const std::string& sourceName, const std::string& targetName) {
    if (!codelist_ || !code_) return;
    // FindAttribute gives an index and GetAttribute turns it into a pointer; the test below
    // catches a name that led to no attribute.
    const CCLAttribute* source = code_->GetAttribute(FindAttribute(sourceName));
    CCLAttribute* target = code_->GetAttribute(FindAttribute(targetName));
    if (!source || !target) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    target->SetId(source->GetId());
    target->SetKind(source->GetKind());
    target->SetValueType(source->GetValueType());
    target->SetValueRegion(source->GetValueRegion());
    // The source's values and default are not taken over: the values are emptied and the default
    // becomes the placeholder text. The target also keeps its own name.
    target->SetValues(std::string());
    target->SetDefault(placeholder_);
    // Marked, or the copy would be lost at the next save.
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::DeleteCurrentAttribute() {
    if (!codelist_ || !code_ || !attribute_) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    if (!code_->RemoveAttribute(attribute_)) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    // Only the attribute level is cleared, so the code stays selected.
    attribute_ = savedAttribute_ = nullptr;
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::SetAttributeChoice(const CCLTemplateChoice& choice, const std::string& name,
                                          void (CCLAttribute::*set)(int)) {
    if (!codelist_ || !code_ || !attribute_) return;
    // Choices are numbered 0 to 2, and the first one whose name equals the text wins. If the name
    // for 1 matches, the setter gets 1 and the search ends. Without a match the attribute keeps
    // its value and nothing is marked.
    for (int value = 0; value <= 2; ++value) {
        if (ChoiceName(choice, value) == name) {
            (attribute_->*set)(value);
            MarkCodelist();
            MarkCode();
            return;
        }
    }
}

void CCLObjectManager::SetCurrentAttributeKind(const std::string& kindName) {
    // The template's attribute type belongs to the attribute's kind. Each of these three setters
    // pairs a choice with its field; a wrong pairing would still compile, because the setters
    // share one signature.
    SetAttributeChoice(template_.AttrType(), kindName, &CCLAttribute::SetKind);
}

void CCLObjectManager::SetCurrentAttributeValueType(const std::string& valueTypeName) {
    SetAttributeChoice(template_.AttrValueType(), valueTypeName, &CCLAttribute::SetValueType);
}

void CCLObjectManager::SetCurrentAttributeValueRegion(const std::string& valueRegionName) {
    SetAttributeChoice(template_.AttrValueRegion(), valueRegionName, &CCLAttribute::SetValueRegion);
}

void CCLObjectManager::SetCurrentAttributeDefault(const std::string& text) {
    if (!codelist_ || !code_ || !attribute_) return;
    // Stored as typed, with no test against the attribute's value type or region; the same holds
    // for the values.
    attribute_->SetDefault(text);
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::SetCurrentAttributeValues(const std::string& text) {
    if (!codelist_ || !code_ || !attribute_) return;
    attribute_->SetValues(text);
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::SetCurrentAttributeValueList(const std::vector<std::string>& items) {
    if (!attribute_) return;
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // The separator goes in front of each item but the first, so "1", "5", "9" become "1 5 9"
        // with no blank at the end. An empty list gives an empty text and so clears the values.
        if (i) text += ' ';
        text += items[i];
    }
    attribute_->SetValues(text);
    MarkCodelist();
    MarkCode();
}

void CCLObjectManager::SetCurrentAttributeRow(const std::vector<std::string>& row) {
    // Tested before the selection, so a row that is too short raises an error even when nothing is
    // selected.
    if (row.size() < 6) RaiseObjectError(E::kAttribute, E::kSoftwareError, {});
    if (!codelist_ || !code_ || !attribute_) return;
    // Comes first because it can throw: a blank name or one used by another attribute then leaves
    // the other fields untouched.
    RenameCurrentAttribute(row[0]);
    // Runs through all three numbers without stopping, since each field may match at a different
    // one: the kind at 2, say, and the value type at 0. A text that matches no name leaves its
    // field as it was.
    for (int value = 0; value <= 2; ++value) {
        if (GetAttributeKindName(value) == row[1]) attribute_->SetKind(value);
        if (GetValueTypeName(value) == row[2]) attribute_->SetValueType(value);
        if (GetValueRegionName(value) == row[3]) attribute_->SetValueRegion(value);
    }
    attribute_->SetValues(row[4]);
    attribute_->SetDefault(row[5]);
    MarkCodelist();
    MarkCode();
}

bool CCLObjectManager::ApplyDefaultAttributeNames(CCLCodelist* codelist) {
    if (!codelist) return false;
    const std::vector<std::string> pieces = template_.AttrDefNameList().Split();
    std::vector<std::string> names;
    for (const std::string& piece : pieces) {
        const std::string name(platform::Trim(piece));
        // Empty pieces are dropped before counting, because the position decides which attribute
        // gets a name. From the pieces "A", " " and "B" the name B ends up at index 1, not 2.
        if (!name.empty()) names.push_back(name);
    }
    // A template without default names is no failure; the list stays as it is.
    if (names.empty()) return true;
    for (int l = 0; l < codelist->GetLayerCount(); ++l) {
        CCLLayer* layer = codelist->GetLayer(l);
        for (int c = 0; c < layer->GetCodeCount(); ++c) {
            CCLCode* code = layer->GetCode(c);
            // With the names A, B, C and a code holding X and Y, the first two are renamed to A
            // and B, and C is added. A further attribute beyond the last default name keeps its
            // own. Additions go through AddAttributeTo, so the limit and the test for duplicates
            // apply, and an exception from there ends the whole run.
            for (size_t k = 0; k < names.size(); ++k) {
                if (CCLAttribute* a = code->GetAttribute(int(k)))
                    a->SetName(names[k]);
                else
                    AddAttributeTo(names[k], codelist, code);
            }
        }
    }
    return true;
}

}  // namespace kelmo
