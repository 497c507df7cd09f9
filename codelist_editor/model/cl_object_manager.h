/*
 * Holds the open code lists and one selected object on each of four levels: code list, layer, code
 * and attribute. Callers select first and then call operations that work on the selection; lookups
 * by name or index stand beside them. The lists own their children, while the selection and its
 * saved twin are plain pointers into them, so a deletion has to clear both. Limits, default
 * attribute names and the names of choices come from the template. Edits mark the list as changed,
 * and the save functions write it back through the storage.
 */
#pragma once
// The one way into the code-list model: every view, dialog and property sheet reads and changes
// the code lists through the current selection kept here. Refusals are thrown as
// CCLObjectException; loads and saves run the storage for their own length only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_main_view.h"
#include "codelist_editor/model/cl_template.h"
#include "codelist_editor/model/codelist_objects.h"

namespace kelmo {

// Only named here, so users of this header need not know the storage. The full type must be known
// wherever the manager's destructor is defined, because the unique_ptr member deletes it there.
class CCLStorage;

// Thrown where the command handling drops a refusal without a message.
class CCLUserException {};

struct CCLSettings {
    int32_t layersShown = 1;
    // The default 2 equals kNullStorage2 in the manager's StorageMode.
    int32_t storageMode = 2;
    std::string workingFolder;
    std::string spare1;
    std::string spare2;
};

// Passes itself as CCLModelOwner to the lists, layers, codes and attributes it makes, so they can
// ask for the template's preselected values without knowing this class.
class CCLObjectManager : public CCLModelOwner {
public:
    enum StorageMode : int32_t { kDatabaseStorage = 0, kNullStorage = 1, kNullStorage2 = 2 };

    CCLObjectManager();
    ~CCLObjectManager() override;
    // A copy would carry selection pointers into the other manager's lists, so copying is ruled
    // out.
    CCLObjectManager(const CCLObjectManager&) = delete;
    CCLObjectManager& operator=(const CCLObjectManager&) = delete;

    // CCLModelOwner: the loaded template's number and preselected values.
    uint16_t GetTemplateId() const override { return template_.GetNumber(); }
    // Without an index this is the template's preselected number; the overload that takes an index
    // returns a string.
    int GetCodeObjectType() const override { return template_.CodeObjectType().GetValue(); }
    int GetAttrType() const override { return template_.AttrType().GetValue(); }
    int GetAttrValueType() const override { return template_.AttrValueType().GetValue(); }
    int GetAttrValueRegion() const override { return template_.AttrValueRegion().GetValue(); }

    // Works on the list passed in, selected or not. Attributes are matched to default names by
    // position, and false comes back only for a null list.
    virtual bool ApplyDefaultAttributeNames(CCLCodelist* codelist);
    virtual std::string GetCurrentCodelistFilePath() const;
    virtual bool SetDocumentTitle(const std::string& name);
    virtual CKELMOTreeView* GetTreeView() const;
    virtual std::string ReadCodelistFile(const std::string& path, CCLCodelist* codelist);
    virtual void GetCodelistFiles(std::vector<std::string>& names, std::vector<std::string>& paths);
    virtual bool CanCreateCodelist() const;
    virtual bool CanAddCodelist() const;
    virtual void CloseCurrentCodelist();
    virtual bool OpenCodelistFile(const std::string& path);
    virtual void Initialize();
    virtual void NotifyListView(int32_t value);
    virtual void ClearSavedFlag();
    virtual int32_t IsSelectionSaved() const;
    virtual bool IsModified() const;
    virtual void RestoreSelection();
    virtual void SaveSelection();
    // Writes the trimmed name back to the caller, even when the result is false.
    virtual bool IsValidCodelistName(std::string& name, bool allowSame) const;
    // For callers whose own string must stay as typed: only the by-value copy is trimmed.
    virtual bool IsValidCodelistNameCopy(std::string name, bool allowSame) const;
    virtual bool CheckCodelistName(const std::string& name, bool skipDuplicates) const;
    // Like the name check, this trims the caller's string in place whatever the result.
    virtual bool IsValidFolder(std::string& path) const;
    virtual bool FolderExists(const std::string& path) const;
    // Adds the list at the end without selecting it. When CanCreateCodelist says no, the call
    // returns without an exception, so a normal return does not prove that a list was made.
    virtual void NewCodelist(const std::string& name);
    virtual void CopyCurrentCodelist(const std::string& newName);
    virtual void DeleteCurrentCodelist();
    virtual std::string GetCodelistName(uint32_t index) const;
    virtual std::string GetCodelistAuthor(uint32_t index) const;
    virtual std::string GetCodelistModified(uint32_t index) const;
    virtual std::string GetCodelistFolder(uint32_t index) const;
    // Gives the position in the manager's list, or -1 when no list has the name. The position is
    // good only until a list is inserted or deleted.
    virtual int32_t FindCodelist(const std::string& name) const;
    virtual void GetCodelistRow(uint32_t index, std::vector<std::string>& row) const;
    virtual std::string GetCodeObjectType(uint32_t index) const;
    virtual bool IsShortcutFree(const std::string& shortcut, const CCLCodelist* codelist) const;
    virtual void ReservedOperation(int32_t, int32_t, int32_t) {}
    virtual std::string GetCurrentCodelistName() const;
    virtual std::string GetCurrentCodelistAuthor() const;
    virtual std::string GetCurrentCodelistModified() const;
    virtual std::string GetCurrentCodelistFolder() const;
    // An empty `beforeName` adds at the end; one that names no list raises kSoftwareError.
    virtual void InsertCodelist(const std::string& name, const std::string& beforeName);
    virtual bool CodelistExists(const std::string& name) const;
    virtual bool IsCurrentCodelistNew() const;
    virtual bool IsCurrentCodelistChanged() const;
    virtual void CopyCodelistAuthor(const std::string& sourceName, const std::string& targetName);
    virtual void SelectCodelist(const std::string& name);
    virtual void RenameCurrentCodelist(const std::string& newName);
    virtual void SetCurrentCodelistAuthor(const std::string& author);
    // Save As's folder: the list's file is then its folder and name with ".crf".
    virtual void SetCurrentCodelistFolder(const std::string& folder);
    // The template's limit is tested before the selection, so a full list raises kMaxCapacity,
    // while a missing list is passed over quietly.
    virtual void NewLayer(const std::string& name);
    virtual void DeleteCurrentLayer();
    virtual int32_t GetLayerCount() const;
    virtual std::string GetCurrentLayerName() const;
    virtual std::string GetLayerNameOfCode(const std::string& code) const;
    virtual std::string GetLayerName(uint32_t index) const;
    virtual void InsertLayer(const std::string& name, const std::string& beforeName);
    virtual bool LayerExists(const std::string& name) const;
    virtual void SelectLayer(const std::string& name);
    virtual void RenameCurrentLayer(const std::string& newName);
    // The names the template adds to the new code are appended to `addedNames` when given.
    virtual void NewCode(const std::string& code, std::vector<std::string>* addedNames = nullptr);
    // The same with its fields; a shortcut already in use is not taken.
    virtual void NewCode(const std::string& code, const std::string& description,
                         const std::string& objectType, const std::string& shortcut);
    // Throws CCLUserException when list, layer or code is missing. That type has no base class, so
    // a handler for CCLObjectException does not catch it.
    virtual void DeleteCurrentCode();
    virtual std::string GetCodeText(uint32_t index) const;
    virtual int32_t FindCode(const std::string& code) const;
    virtual std::string GetCodeDescription(uint32_t index) const;
    virtual std::string GetCodeShortcut(uint32_t index) const;
    virtual int32_t GetCodeCount() const;
    virtual std::string GetCurrentCode() const;
    virtual std::string GetCurrentCodeDescription() const;
    virtual std::string GetCurrentCodeObjectType() const;
    virtual std::string GetCurrentCodeShortcut() const;
    // `beforeCode` has to lie in the selected layer if it exists at all; one from another layer
    // raises kCannotSave.
    virtual void InsertCode(const std::string& code, const std::string& beforeCode);
    virtual void InsertCode(const std::string& code, const std::string& beforeCode,
                            const std::string& description, const std::string& objectType,
                            const std::string& shortcut);
    virtual bool CodeExists(const std::string& code) const;
    virtual void SelectCode(const std::string& code);
    // Changes the text of the selected code; the selection stays where it is.
    virtual void SetCurrentCode(const std::string& code);
    virtual void SetCurrentCodeDescription(const std::string& description);
    // A shortcut in use elsewhere is not set; `shortcut` then gets the code's own back.
    virtual void SetCurrentCodeShortcut(std::string& shortcut);
    virtual void SetCurrentCodeObjectType(const std::string& objectType);
    virtual int32_t GetCurrentCodeState() const;
    virtual CCLCode* SetCurrentCodeState(int32_t state);
    virtual void NewAttribute(const std::string& name);
    virtual void DeleteCurrentAttribute();
    virtual std::string GetAttributeKindName(int kind) const;
    virtual std::string GetValueTypeName(int valueType) const;
    virtual std::string GetValueRegionName(int valueRegion) const;
    virtual std::string GetPlaceholderText() const { return placeholder_; }
    virtual std::string GetAttributeName(uint32_t index) const;
    virtual int32_t FindAttribute(const std::string& name) const;
    virtual void GetAttributeRow(uint32_t index, std::vector<std::string>& row) const;
    virtual int32_t GetAttributeCount() const;
    virtual std::string GetCurrentAttributeName() const;
    virtual std::string GetCurrentAttributeKindName() const;
    virtual std::string GetCurrentAttributeValueTypeName() const;
    virtual std::string GetCurrentAttributeValueRegionName() const;
    virtual std::string GetCurrentAttributeDefault() const;
    virtual std::string GetCurrentAttributeValues() const;
    virtual std::string GetCurrentAttributeRegionOrDefault() const;
    virtual std::string GetCurrentAttributeTypeOrDefault() const;
    virtual void InsertAttribute(const std::string& name, const std::string& beforeName);
    virtual bool AttributeExists(const std::string& name) const;
    virtual void CopyAttribute(const std::string& sourceName, const std::string& targetName);
    virtual void SelectAttribute(const std::string& name);
    virtual void RenameCurrentAttribute(const std::string& newName);
    // Takes at least six entries in this order: name, kind, value type, value region, values,
    // default. Further entries are ignored.
    virtual void SetCurrentAttributeRow(const std::vector<std::string>& row);
    // Takes the name shown for the choice, not its number. A name the template does not know
    // changes nothing and raises nothing.
    virtual void SetCurrentAttributeKind(const std::string& kindName);
    virtual void SetCurrentAttributeDefault(const std::string& text);
    virtual void SetCurrentAttributeValues(const std::string& text);
    virtual void SetCurrentAttributeValueType(const std::string& valueTypeName);
    virtual void SetCurrentAttributeValueRegion(const std::string& valueRegionName);
    virtual void SetCurrentAttributeValueList(const std::vector<std::string>& items);
    virtual void ReadWorkingFolder(bool loadContents);
    // False when a changed list could not be written (its message was shown).
    virtual bool SaveAll();
    // False when the list could not be written: the message was shown, the stored file and the
    // list's state are as they were, and nothing was added to the recent files.
    virtual bool SaveCurrentCodelist();
    virtual std::string GetWorkingFolder() const { return settings_.workingFolder; }
    // Hands out the layersShown setting itself, which starts as 1.
    virtual int32_t IsLayerMode() const { return settings_.layersShown; }
    // Stores the text as given: it is not trimmed or tested, and no lists are read here.
    virtual void SetWorkingFolder(const std::string& folder) { settings_.workingFolder = folder; }
    virtual void ToggleLayerMode();
    virtual CCLCodelist* GetCodelistAt(uint32_t index) const;
    virtual void ExtractFromControlDb(const std::string& rootFolder, const std::string& header);

    CCLMainView* GetMainView() const { return context_.mainView; }
    // Only the value 1 counts as on; any other number reads as off.
    bool IsTemplateLayerOn() const { return template_.LayerOn().GetValue() == 1; }
    // Returns a copy, so changes made to it do not reach the manager; LaunchContext gives the
    // reference for that.
    CCLLaunchContext GetLaunchContext() const { return context_; }
    // The main view fills the launch context before it calls Initialize.
    CCLLaunchContext& LaunchContext() { return context_; }
    CCLTemplate& GetTemplate() { return template_; }
    const CCLTemplate& GetTemplate() const { return template_; }
    const CCLSettings& GetSettings() const { return settings_; }

    // Has to throw on every path: callers go on to use the pointer or index they have just tested,
    // with no return after this call.
    [[noreturn]] static void RaiseObjectError(int kind, int code, const std::string& name);

    // The modified date of a code list as the lists show it; 0.0 shows the present time.
    static std::string ModifiedText(double mjd);

private:
    using CodelistList = std::vector<std::unique_ptr<CCLCodelist>>;

    void ResetSettings();
    void ClearSelection();
    void ClearSavedSelection();
    // Needed whenever a list is freed, since the selected and the saved pointers may both lead
    // into it.
    void ClearAllSelection() {
        ClearSelection();
        ClearSavedSelection();
    }
    // Called by the editing operations after the change is in place. Edits to the selected
    // attribute call MarkCode too, so that list and code are both marked.
    void MarkCodelist() const;
    void MarkCode() const;
    // The caller owns the result; it is not yet among the manager's lists.
    std::unique_ptr<CCLCodelist> MakeCodelist(const std::string& name) const;
    // Returns only if the name can be used, and throws otherwise. The empty name of a list still
    // to be named passes the character test.
    void CheckNewCodelistName(const std::string& name) const;
    // Takes list and code as arguments, so defaults can be added to a list that is not selected.
    void AddAttributeTo(const std::string& name, CCLCodelist* codelist, CCLCode* code);
    // Puts the template's default attributes on a code that has none; names actually added go to
    // `addedNames` if it is not null.
    void ApplyDefaultNames(CCLCode* code, std::vector<std::string>* addedNames);
    std::string ChoiceName(const CCLTemplateChoice& choice, int value) const;
    // `set` is the attribute's setter for the field that `choice` describes; the two must belong
    // together.
    void SetAttributeChoice(const CCLTemplateChoice& choice, const std::string& name,
                            void (CCLAttribute::*set)(int));
    // Fills in the code that code_ points at, so the caller has to aim code_ at the new code first
    // and put it back afterwards.
    void FillNewCode(const std::string& description, const std::string& objectType,
                     const std::string& shortcut);

    // The storage bracket of one load or save.
    void CreateStorage();
    void ReleaseStorage();
    void BeginStorage();
    static void ReportDBException(const CCLDBException& e);
    void ReadCodelistHeader(int index, CCLCodelist* codelist, bool loadContents);
    void TakeTemplateOf(const CCLCodelist& codelist);
    void LoadLayers(CCLCodelist* codelist);
    void LoadCodes(CCLCodelist* codelist, CCLLayer* layer);
    void LoadAttributes(CCLCodelist* codelist, CCLCode* code);
    void RemoveStored(const CCLCodelist& codelist);
    bool WriteCodelist(CCLCodelist* codelist);
    void WriteLayers(CCLCodelist* codelist);

    // Also written as the default of an attribute that CopyAttribute fills.
    std::string placeholder_;
    CCLSettings settings_;
    // Owns the lists in index order. Inserting or erasing shifts positions, but the objects stay
    // where they are, so pointers to the remaining lists keep working.
    CodelistList codelists_;
    CodelistList deleted_;
    std::unique_ptr<CCLStorage> storage_;
    // The selection, not owned and null where nothing is selected. Each level lies inside the one
    // above, so when an object is removed its pointer and those below it must become null.
    CCLCodelist* codelist_ = nullptr;
    CCLLayer* layer_ = nullptr;
    CCLCode* code_ = nullptr;
    CCLAttribute* attribute_ = nullptr;
    // The second set of pointers, for SaveSelection and RestoreSelection. They are not owned
    // either, so each delete operation clears them along with the selected ones.
    CCLCodelist* savedCodelist_ = nullptr;
    CCLLayer* savedLayer_ = nullptr;
    CCLCode* savedCode_ = nullptr;
    CCLAttribute* savedAttribute_ = nullptr;
    int32_t selectionSaved_ = 0;
    // Read at each edit for limits, default names and choices, so a change of template takes
    // effect from the next operation on.
    CCLTemplate template_;
    CCLLaunchContext context_;
};

}  // namespace kelmo
