/*
 * Maps each object kind to its command ids and to the matching calls on the object manager, so
 * that callers need no switch of their own. The free functions answer which commands belong to a
 * kind, while ObjectKindOps forwards to the manager it refers to and holds no object itself. What
 * is current lives in the manager, so Select decides what CurrentName and DeleteCurrent act on. A
 * new kind needs a case in each switch and a place in the list in IsObjectCommand.
 */
#include "codelist_editor/app/core/object_kinds.h"

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"

namespace kelmo {

// The attribute case breaks out to the final return, which gives the function a result on every
// path.
KindCommands CommandsOf(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::kCodelist:
            return {ID_CODELIST_NEW, ID_CODELIST_INSERT, ID_CODELIST_DELETE,
                    ID_CODELIST_PROPERTIES};
        case ObjectKind::kLayer:
            return {ID_LAYER_NEW, ID_LAYER_INSERT, ID_LAYER_DELETE, ID_LAYER_PROPERTIES};
        case ObjectKind::kCode:
            return {ID_CODE_NEW, ID_CODE_INSERT, ID_CODE_DELETE, ID_CODE_PROPERTIES};
        case ObjectKind::kAttribute:
            break;
    }
    return {ID_ATTRIBUTE_NEW, ID_ATTRIBUTE_INSERT, ID_ATTRIBUTE_DELETE, ID_ATTRIBUTE_PROPERTIES};
}

bool IsKindCommand(int id, ObjectKind kind) {
    const KindCommands c = CommandsOf(kind);
    return id == c.add || id == c.insert || id == c.remove || id == c.properties;
}

// Tries the kinds one after another; the list is written out by hand, so a kind left out would
// have its commands answered with false.
bool IsObjectCommand(int id) {
    for (const ObjectKind kind :
         {ObjectKind::kCodelist, ObjectKind::kLayer, ObjectKind::kCode, ObjectKind::kAttribute})
        if (IsKindCommand(id, kind)) return true;
    return false;
}

unsigned ObjectKindOps::KindNameId() const {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return IDS_KIND_CODELIST;
        case ObjectKind::kLayer:
            return IDS_KIND_LAYER;
        case ObjectKind::kCode:
            return IDS_KIND_CODE;
        case ObjectKind::kAttribute:
            return IDS_KIND_ATTRIBUTE;
    }
    // Reached only for a value outside the enumeration; 0 then stands for no string id.
    return 0;
}

std::string ObjectKindOps::CurrentName() const {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.GetCurrentCodelistName();
        case ObjectKind::kLayer:
            return om_.GetCurrentLayerName();
        case ObjectKind::kCode:
            return om_.GetCurrentCode();
        case ObjectKind::kAttribute:
            return om_.GetCurrentAttributeName();
    }
    return {};
}

// Returning the manager's call from a void function compiles only while that call returns void
// too.
void ObjectKindOps::Select(const std::string& name) {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.SelectCodelist(name);
        case ObjectKind::kLayer:
            return om_.SelectLayer(name);
        case ObjectKind::kCode:
            // The code may lie in another layer than the current one (the all-code view).
            om_.SelectLayer(om_.GetLayerNameOfCode(name));
            // Runs after the layer change above, so the code is looked up with its own layer
            // current.
            return om_.SelectCode(name);
        case ObjectKind::kAttribute:
            return om_.SelectAttribute(name);
    }
}

// The empty name marks the object as not yet named; CopyFrom later finds its target by that name.
void ObjectKindOps::NewEmpty() {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.NewCodelist("");
        case ObjectKind::kLayer:
            return om_.NewLayer("");
        case ObjectKind::kCode:
            return om_.NewCode("");
        case ObjectKind::kAttribute:
            return om_.NewAttribute("");
    }
}

void ObjectKindOps::InsertEmpty(const std::string& before) {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.InsertCodelist("", before);
        case ObjectKind::kLayer:
            return om_.InsertLayer("", before);
        case ObjectKind::kCode:
            return om_.InsertCode("", before);
        case ObjectKind::kAttribute:
            return om_.InsertAttribute("", before);
    }
}

// A refusal by the manager leaves here as an exception; DiscardCurrent is the variant that catches
// it.
void ObjectKindOps::DeleteCurrent() {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.DeleteCurrentCodelist();
        case ObjectKind::kLayer:
            return om_.DeleteCurrentLayer();
        case ObjectKind::kCode:
            return om_.DeleteCurrentCode();
        case ObjectKind::kAttribute:
            return om_.DeleteCurrentAttribute();
    }
}

// Because the new object must be current here, callers select it first. CCLObjectException alone
// is caught; other exceptions pass through.
void ObjectKindOps::DiscardCurrent() {
    try {
        DeleteCurrent();
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

// The target is the object with the empty name, so this has to run after NewEmpty or InsertEmpty
// and before the new object is renamed.
void ObjectKindOps::CopyFrom(const std::string& from) {
    switch (kind_) {
        case ObjectKind::kCodelist:
            return om_.CopyCodelistAuthor(from, "");
        case ObjectKind::kAttribute:
            return om_.CopyAttribute(from, "");
        // Named instead of covered by a default, so compilers that check enum switches can point
        // out a kind added later.
        case ObjectKind::kLayer:
        case ObjectKind::kCode:
            return;
    }
}

}  // namespace kelmo
