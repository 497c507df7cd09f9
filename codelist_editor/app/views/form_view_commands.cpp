// The list views' Add, Insert, Delete and Properties, written once over the kind each view
// lists (core/object_kinds.h); the views' hooks hold what differs.
#include "codelist_editor/app/core/object_kinds.h"
#include "codelist_editor/app/dialogs/grid_ctrls.h"
#include "codelist_editor/app/views/form_view.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

bool CKELMOFormView::IsKindCommand(unsigned id) const {
    // The qualified name is needed: inside the class, the member of the same name would hide the
    // free function.
    return kelmo::IsKindCommand(int(id), ListedKind());
}

bool CKELMOFormView::OnKindCommand(unsigned id) {
    const KindCommands commands = CommandsOf(ListedKind());
    if (int(id) == commands.add) {
        OnAddObject();
    } else if (int(id) == commands.insert) {
        OnInsertObject();
    } else if (int(id) == commands.remove) {
        OnDeleteObject();
    } else if (int(id) == commands.properties) {
        OnObjectProperties();
    } else {
        return false;
    }
    // True means the id was recognised, even if the step returned early without doing anything, so
    // OnCommand does not offer it to the view as well.
    return true;
}

// The object exists before its dialog opens, and the dialog works on it as the current object. Its
// name is therefore read only after OK, and any other answer discards it. It copies from the last
// filled row: with three objects in rows 1 to 3, m_nDataRows is 4 and row 3 is the source; with no
// objects it is 1 and nothing is copied.
void CKELMOFormView::OnAddObject() {
    CCLObjectManager* om = GetObjectManager();
    if (!om || !MayAdd()) return;
    ObjectKindOps kind(*om, ListedKind());
    try {
        BeforeNew();
        kind.NewEmpty();
        kind.Select("");
        // The new object starts with what the last row's has.
        if (CKELMOGridCtrl* grid = Grid(); grid && grid->m_nDataRows > 1)
            kind.CopyFrom(platform::ui::ToBytes(grid->GetItemText(grid->m_nDataRows - 1, 1)));
    } catch (const CCLObjectException& e) {
        // The kind decides whether a refusal is shown; a refusal thrown by BeforeNew lands here
        // too.
        if (kind.ReportsRefusedNew()) e.ReportError();
        return;
    }
    if (RunDialog(dialogs_.For(kind.Kind())) != platform::IDOK) return kind.DiscardCurrent();
    const std::string name = kind.CurrentName();
    AddRow(name);
    if (GetTreeView()) GetTreeView()->AddObjectItem(kind.Kind(), name);
    AfterAdded();
}

void CKELMOFormView::OnInsertObject() {
    CCLObjectManager* om = GetObjectManager();
    if (!om || !MayInsert()) return;
    ObjectKindOps kind(*om, ListedKind());
    // Taken before the insertion, which changes the current object; the copy and the undo steps
    // below both need this name.
    const std::string current = kind.CurrentName();
    // Tells the handler whether there is anything to undo: a refusal by InsertEmpty leaves it
    // false, one by CopyFrom finds it true.
    bool inserted = false;
    try {
        kind.InsertEmpty(current);
        inserted = true;
        kind.Select("");
        kind.CopyFrom(current);
    } catch (const CCLObjectException&) {
        // Refused without a message: an object inserted before the refusal does not stay
        // behind unnamed, and the current row shows its own name again.
        if (inserted) {
            try {
                kind.Select("");
                kind.DeleteCurrent();
                kind.Select(current);
            } catch (const CCLObjectException& e) {
                e.ReportError();
            }
        }
        CKELMOGridCtrl* grid = Grid();
        const int row = grid ? grid->FindRow(current) : -1;
        if (row > 0) grid->SetItemText(row, 1, platform::ui::FromBytes(current));
        return;
    }
    if (RunDialog(dialogs_.For(kind.Kind())) != platform::IDOK) return kind.DiscardCurrent();
    // The inserted object need not be the last one, so the rows and the tree are read again
    // instead of one row being appended.
    Refill();
    if (GetTreeView()) GetTreeView()->Rebuild();
}

void CKELMOFormView::OnDeleteObject() {
    CCLObjectManager* om = GetObjectManager();
    if (!om || !MayDelete()) return;
    ObjectKindOps kind(*om, ListedKind());
    const std::string name = kind.CurrentName();
    if (DeleteQuestion(kind.KindNameId(), name) != platform::IDOK) return;
    // The row is looked up before anything is deleted. Row 0 is the heading and -1 means no grid,
    // and in both cases the object is left alone.
    const int row = Grid() ? Grid()->FindRow(name) : -1;
    if (row <= 0) return;
    try {
        kind.DeleteCurrent();
    } catch (const CCLObjectException&) {
        // The object stays; no message.
        OnDeleteRefused(row);
        return;
    }
    RemoveRow(name);
    if (GetTreeView()) GetTreeView()->RemoveObjectItem(kind.Kind(), name);
}

void CKELMOFormView::OnObjectProperties() {
    CCLObjectManager* om = GetObjectManager();
    if (!om) return;
    ObjectKindOps kind(*om, ListedKind());
    // The dialog may rename the object, and the row and the tree item can only be found under the
    // old name, so it is kept from before.
    const std::string old_name = kind.CurrentName();
    if (RunDialog(dialogs_.For(kind.Kind())) != platform::IDOK) return;
    const std::string new_name = kind.CurrentName();
    UpdateRow(old_name, new_name);
    if (GetTreeView()) GetTreeView()->RenameObjectItem(kind.Kind(), old_name, new_name);
}

}  // namespace kelmo
