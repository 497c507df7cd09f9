/*
 * Models an editable code list as a tree whose nodes share one base for name, id and owner.
 * Children are handed to their parent's CCLList as unique_ptr, are read through raw pointers from
 * the getters and finders, and come back as unique_ptr from the remove and replace calls. Codes
 * and lists also carry a state number beside their values. Nodes keep a plain pointer to the
 * CCLModelOwner they were constructed with, which gives them the template number and the
 * preselected values.
 */
#pragma once
// The in-memory code list: code lists own layers, layers own codes, codes own attributes. The
// objects only hold values; the object manager tests the editing rules.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "codelist_editor/model/codelist_list.h"

namespace kelmo {

// What the objects read of the object manager that made them: the loaded template's number
// and its preselected values.
class CCLModelOwner {
public:
    virtual ~CCLModelOwner() = default;
    virtual uint16_t GetTemplateId() const = 0;
    virtual int GetCodeObjectType() const = 0;
    virtual int GetAttrType() const = 0;
    virtual int GetAttrValueType() const = 0;
    virtual int GetAttrValueRegion() const = 0;
};

// The objects keep these as plain int, and CCLCode::SetState stores whatever it is given, so
// callers must keep to the named values. 0 is none of them.
enum CLState { CL_STATE_NEW = 1, CL_STATE_CHANGED = 2, CL_STATE_UNCHANGED = 3 };

class CCLObject {
public:
    // Leaves the name empty and the id at -1 until the setters are called.
    explicit CCLObject(CCLModelOwner* owner) : owner_(owner) {}
    CCLObject(CCLModelOwner* owner, std::string name, int32_t id)
        : name_(std::move(name)), id_(id), owner_(owner) {}
    // Virtual so that destroying a node through a CCLObject pointer also runs the derived
    // destructor and with it those of the derived members.
    virtual ~CCLObject() = default;
    // Deleting the copy also leaves no implicit move, so a node stays at one address for its whole
    // life and raw pointers to it hold until it is destroyed. Duplicates are made with the Clone
    // of the derived class.
    CCLObject(const CCLObject&) = delete;
    CCLObject& operator=(const CCLObject&) = delete;

    // Gives out the stored string itself, so a later change of the name shows through the
    // reference, which must not be used after the object is gone.
    virtual const std::string& GetName() const { return name_; }
    virtual int32_t GetId() const { return id_; }
    virtual void SetName(const std::string& name) { name_ = name; }
    // The result is the id just stored, not the one before: SetId(7) returns 7.
    virtual int32_t SetId(int32_t id) { return id_ = id; }

    CCLModelOwner* GetOwner() const { return owner_; }

private:
    std::string name_;
    int32_t id_ = -1;
    // Borrowed: the destructor does not delete it, so whoever follows GetOwner() needs the owner
    // to be still alive.
    CCLModelOwner* owner_;
};

class CCLAttribute : public CCLObject {
public:
    explicit CCLAttribute(CCLModelOwner* owner);
    // Does not ask the owner for its preselected values: kind, value type and value region stay at
    // -1 and both texts stay empty until they are set.
    CCLAttribute(CCLModelOwner* owner, std::string name, int32_t id)
        : CCLObject(owner, std::move(name), id) {}

    virtual std::unique_ptr<CCLAttribute> Clone() const;
    virtual int GetKind() const { return kind_; }
    virtual int GetValueType() const { return valueType_; }
    virtual int GetValueRegion() const { return valueRegion_; }
    virtual const std::string& GetValues() const { return values_; }
    // The class has no numeric field for the default, only the text in default_.
    virtual double GetDefaultNumber() const;
    virtual const std::string& GetDefault() const { return default_; }
    virtual void SetKind(int kind) { kind_ = kind; }
    virtual void SetDefaultNumber(double v);
    virtual void SetDefault(const std::string& text);
    virtual void SetValueType(int type) { valueType_ = type; }
    virtual void SetValueRegion(int region) { valueRegion_ = region; }
    virtual void SetValues(const std::string& text);

private:
    // -1 in these three means that nothing has been set yet. The setters store any int unchecked.
    int kind_ = -1;
    int valueType_ = -1;
    int valueRegion_ = -1;
    std::string values_;
    std::string default_;
};

class CCLCode : public CCLObject {
public:
    explicit CCLCode(CCLModelOwner* owner);
    CCLCode(CCLModelOwner* owner, std::string code, std::string description, int32_t id, int state);

    virtual std::unique_ptr<CCLCode> Clone() const;
    virtual const std::string& GetCode() const { return code_; }
    virtual void SetCode(const std::string& code);
    virtual const std::string& GetObjectType() const { return objectType_; }
    virtual void SetObjectType(const std::string& type);
    virtual const std::string& GetShortcut() const { return shortcut_; }
    virtual void SetShortcutNumber(int number);
    virtual void SetShortcut(const std::string& shortcut);
    virtual int GetAttributeCount() const { return attributes_.Count(); }
    // The code keeps ownership, so the caller must not delete the result. Although the method is
    // const, the attribute it returns can be changed.
    virtual CCLAttribute* GetAttribute(int index) const { return attributes_.Get(index); }
    virtual bool AddAttribute(std::unique_ptr<CCLAttribute>&& attribute);
    virtual std::unique_ptr<CCLAttribute> ReplaceAttribute(
        const CCLAttribute* old, std::unique_ptr<CCLAttribute>&& attribute);
    virtual bool InsertAttribute(std::unique_ptr<CCLAttribute>&& attribute,
                                 const CCLAttribute* before);
    // Ownership passes to the caller with the result; ignoring the result destroys the removed
    // attribute, and raw pointers to it dangle.
    virtual std::unique_ptr<CCLAttribute> RemoveAttribute(const CCLAttribute* attribute);
    virtual CCLAttribute* FindAttribute(std::string_view name) const;

    // The storage marks a code unchanged after reading or writing it.
    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }

private:
    std::string code_;
    CCLList<CCLAttribute> attributes_;
    // Applies where a constructor names no other state.
    int state_ = CL_STATE_NEW;
    std::string objectType_;
    std::string shortcut_;
};

// Inherits both base constructors, so a layer starts without codes and has no state of its own to
// mark a change.
class CCLLayer : public CCLObject {
public:
    using CCLObject::CCLObject;

    virtual std::unique_ptr<CCLLayer> Clone() const;
    virtual int GetCodeCount() const { return codes_.Count(); }
    virtual CCLCode* GetCode(int index) const { return codes_.Get(index); }
    // The std::move here is only a cast; the caller's pointer is emptied only if CCLList::Add
    // takes it over, so check the result before relying on either outcome.
    virtual bool AddCode(std::unique_ptr<CCLCode>&& code) { return codes_.Add(std::move(code)); }
    virtual std::unique_ptr<CCLCode> ReplaceCode(const CCLCode* old,
                                                 std::unique_ptr<CCLCode>&& code) {
        return codes_.Replace(old, std::move(code));
    }
    virtual bool InsertCode(std::unique_ptr<CCLCode>&& code, const CCLCode* before) {
        return codes_.Insert(std::move(code), before);
    }
    virtual std::unique_ptr<CCLCode> RemoveCode(const CCLCode* code) { return codes_.Remove(code); }
    virtual CCLCode* FindCode(std::string_view code) const;

private:
    CCLList<CCLCode> codes_;
};

class CCLCodelist : public CCLObject {
public:
    // A `modified` of exactly -1.0 stands for now.
    CCLCodelist(CCLModelOwner* owner, std::string name, int32_t id, int state, double modified,
                std::string author, std::string folder);

    virtual bool IsShortcutFree(std::string_view shortcut) const;
    virtual std::unique_ptr<CCLCodelist> Clone() const;
    // The state before.
    virtual int MarkModified();
    virtual int GetState() const { return state_; }
    virtual double GetModified() const { return modified_; }
    virtual const std::string& GetAuthor() const { return author_; }
    virtual const std::string& GetFolder() const { return folder_; }
    virtual void SetState(int state);
    // Stores the number as it is: SetModified(-1.0) leaves -1.0 in modified_, without the
    // constructor's reading of it as now.
    virtual void SetModified(double modified) { modified_ = modified; }
    virtual void SetAuthor(const std::string& author) { author_ = author; }
    virtual void SetFolder(const std::string& folder) { folder_ = folder; }
    // The file the list was read from or last saved to, which its saves keep writing whatever
    // its name (a file named otherwise, a name cut on opening). Empty: none yet.
    const std::string& GetFile() const { return file_; }
    // Taken by value and then moved, so a caller passing a temporary pays for no copy. Neither the
    // name nor the folder is touched.
    void SetFile(std::string path) { file_ = std::move(path); }
    // Where the list is stored: its file while the list is in that file's folder, else its
    // folder and name with ".crf".
    std::string FilePath() const;
    virtual int GetLayerCount() const { return layers_.Count(); }
    virtual CCLLayer* FindLayerOfCode(std::string_view code) const;
    virtual CCLLayer* GetLayer(int index) const { return layers_.Get(index); }
    virtual bool AddLayer(std::unique_ptr<CCLLayer>&& layer) {
        return layers_.Add(std::move(layer));
    }
    virtual std::unique_ptr<CCLLayer> ReplaceLayer(const CCLLayer* old,
                                                   std::unique_ptr<CCLLayer>&& layer) {
        return layers_.Replace(old, std::move(layer));
    }
    virtual bool InsertLayer(std::unique_ptr<CCLLayer>&& layer, const CCLLayer* before) {
        return layers_.Insert(std::move(layer), before);
    }
    virtual std::unique_ptr<CCLLayer> RemoveLayer(const CCLLayer* layer) {
        return layers_.Remove(layer);
    }
    virtual CCLLayer* FindLayer(std::string_view name) const;
    virtual CCLCode* FindCode(std::string_view code) const;
    // The base constructor writes the name directly, so it does not pass through this override.
    void SetName(const std::string& name) override;

    bool GetNameChanged() const { return nameChanged_; }
    uint16_t GetTemplateId() const { return templateId_; }
    // The storage gives a list read from a database the template number stored there.
    void SetTemplateId(uint16_t id) { templateId_ = id; }

private:
    // Has no initial value here, unlike the state of a code, so the constructor must set it before
    // anything reads it.
    int state_;
    double modified_;
    std::string author_;
    std::string folder_;
    std::string file_;
    bool nameChanged_ = false;
    CCLList<CCLLayer> layers_;
    // The list's own number, separate from the owner's: SetTemplateId changes this one and leaves
    // the loaded template's alone. It too has no initial value here.
    uint16_t templateId_;
};

}  // namespace kelmo
