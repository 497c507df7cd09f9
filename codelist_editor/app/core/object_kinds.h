#pragma once
// The four kinds of objects the list views add, insert, delete and edit: each kind over the
// object manager's current object of that kind, so that the views' commands are written once
// for all four (views/form_view_commands.cpp).
#include <string>

namespace kelmo {

class CCLObjectManager;

enum class ObjectKind { kCodelist, kLayer, kCode, kAttribute };

// The commands Add (New), Insert, Delete and Properties of a kind.
struct KindCommands {
    int add;
    int insert;
    int remove;
    int properties;
};
KindCommands CommandsOf(ObjectKind kind);
// Whether `id` is one of them for `kind`, or for any kind.
bool IsKindCommand(int id, ObjectKind kind);
bool IsObjectCommand(int id);

class ObjectKindOps {
public:
    ObjectKindOps(CCLObjectManager& om, ObjectKind kind) : om_(om), kind_(kind) {}

    ObjectKind Kind() const { return kind_; }
    // The kind as the delete question names it (a string id).
    unsigned KindNameId() const;
    // The current object's name (a code's code), empty when none is current.
    std::string CurrentName() const;
    // Makes the object of `name` current; a code with its layer first.
    void Select(const std::string& name);
    // A new object with the empty name, after the last one or before `before`; it does not
    // become current.
    void NewEmpty();
    void InsertEmpty(const std::string& before);
    void DeleteCurrent();
    // Deletes the current object, a new one its dialog did not keep; a refusal is reported.
    void DiscardCurrent();
    // What a new object takes over from the object `from`: a code list its author, an
    // attribute its settings; layers and codes take nothing.
    void CopyFrom(const std::string& from);
    // Whether a refused new object is reported (a code list's is not).
    bool ReportsRefusedNew() const { return kind_ != ObjectKind::kCodelist; }

private:
    CCLObjectManager& om_;
    ObjectKind kind_;
};

}  // namespace kelmo
