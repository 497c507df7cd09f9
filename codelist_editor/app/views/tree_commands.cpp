// The tree view's commands and context menus.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/object_kinds.h"
#include "codelist_editor/app/views/list_views.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/app/views/view_menus.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/app_profile.h"
#include "platform/message_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/mdi.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

// Being a function-local static, the hook is built on first use and shared by all tree views.
// Returning a reference lets SetMenuHook overwrite it in place; until then it is an empty
// std::function.
std::function<void(QMenu*)>& MenuHook() {
    static std::function<void(QMenu*)> hook;
    return hook;
}

}  // namespace

// A new hook replaces the previous one for all views. Track reads it afresh for each menu, so the
// change takes effect from the next menu shown.
void CKELMOTreeView::SetMenuHook(std::function<void(QMenu*)> hook) {
    MenuHook() = std::move(hook);
}

// ---- menus ----

int CKELMOTreeView::PrepareItemMenu(QTreeWidgetItem* item) {
    // 0 stands for no menu. ShowItemContextMenu tests om_ itself beforehand, so it does not pass
    // this 0 on to Track.
    if (!om_) return 0;
    if (!item) {
        // A click on empty space has no item to make current, so the selection is saved directly
        // and the menu is chosen with layer mode passed as false, whatever the manager's mode is.
        om_->SaveSelection();
        return ContextMenuFor(kItemNone, false, TemplateLayerOn());
    }
    // The clicked item becomes the manager's current object before anything else, because the
    // commands on the menu act on whatever is current there, not on a tree item.
    MakeItemCurrent(nullptr, item);
    const int menu_id = ContextMenuFor(ItemType(item), om_->IsLayerMode() != 0, TemplateLayerOn());
    // setCurrentItem can emit signals. The menu id is already held in a local, so a slot that
    // reacts to the change cannot alter which menu this click gets.
    setCurrentItem(item);
    return menu_id;
}

// Loads the menu, trims it, then shows it; both edits must come before TrackViewMenu, which works
// on the finished resource. `prepare` adapts the entries to the single-codelist state, and `item`
// tells that the menu belongs to a tree item, whose attribute name entries go when name editing is
// off.
void CKELMOTreeView::Track(int menu_id, bool prepare, bool item, const QPoint& global_pos) {
    MenuResource menu = LoadTreeMenu(menu_id);
    if (prepare) PrepareContextMenu(menu, SingleCodelist());
    if (item && !TemplateAttrNameEditOn()) RemoveAttributeNameEntries(menu);
    TrackViewMenu(menu, *this, this, global_pos, MenuHook(), menu_);
}

void CKELMOTreeView::ShowItemContextMenu(QTreeWidgetItem* item) {
    if (!om_) return;
    const int menu_id = PrepareItemMenu(item);
    Track(menu_id, true, item != nullptr, QCursor::pos());
}

// The keyboard menu belongs to no item, so it is shown just as loaded, with neither of Track's
// edits. The blocker keeps clearing the selection from emitting this widget's signals, and its
// scope ends before the menu opens so that signals work again while commands run.
void CKELMOTreeView::ShowKeyboardContextMenu() {
    {
        const QSignalBlocker block(this);
        setCurrentItem(nullptr);
        clearSelection();
    }
    // The point (5, 5) is in viewport coordinates, just inside the top left corner, and has to be
    // mapped because menus are placed in screen coordinates.
    Track(IDR_EMPTY_LAYER_MENU, false, false, viewport()->mapToGlobal(QPoint(5, 5)));
}

void CKELMOTreeView::mousePressEvent(QMouseEvent* event) {
    // The base class handles the press first, so Qt's own selection change is done before the
    // right button's menu sets the current item.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::RightButton) return;

    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // itemAt gives null over empty space, which leads to the menu for no item. The catch keeps the
    // manager's exceptions from passing through Qt's event dispatch, which does not support that.
    try {
        ShowItemContextMenu(item);
    } catch (const CCLException& e) {
        e.ReportError();
    }
}

void CKELMOTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button has shown its menu already; only the keyboard's request is left.
    if (event->reason() == QContextMenuEvent::Keyboard) ShowKeyboardContextMenu();
    // Accepted for the mouse as well, so that the event does not travel on to a parent widget and
    // open a second menu there.
    event->accept();
}

// ---- commands ----

bool CKELMOTreeView::OnCmdMsg(int id) {
    // Object commands and the layer toggle go through OnCommand for its exception handling, file
    // commands go straight to files_. The result tells whether the id was recognised, not whether
    // the command succeeded: a handler that refuses still yields true.
    if (IsObjectCommand(id) || id == ID_SHOW_LAYERS) {
        OnCommand(unsigned(id));
        return true;
    }
    if (!FileCommands::IsFileCommand(id)) return false;
    files_.Run(id);
    return true;
}

bool CKELMOTreeView::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    if (ui.id == ID_SHOW_LAYERS) {
        ui.Enable(true);
        // Without a manager the toggle is shown unchecked but stays enabled; OnShowLayers then
        // returns at once.
        ui.SetCheck(om_ && om_->IsLayerMode() != 0);
        return true;
    }
    if (IsObjectCommand(ui.id)) {
        // Since nothing is greyed out here, each handler has to check for itself that it can run,
        // beginning with om_.
        ui.Enable(true);  // the item commands stay enabled
        return true;
    }
    return files_.OnUpdateCmdUI(ui);
}

void CKELMOTreeView::OnCommand(unsigned id) {
    try {
        switch (id) {
            case ID_CODELIST_NEW:
                return OnNewCodelist();
            case ID_CODELIST_INSERT:
                return OnInsertCodelist();
            case ID_CODELIST_DELETE:
                return OnDeleteCodelist();
            case ID_CODELIST_PROPERTIES:
                return OnCodelistProperties();
            case ID_LAYER_NEW:
                return OnNewLayer();
            case ID_LAYER_INSERT:
                return OnInsertLayer();
            case ID_LAYER_DELETE:
                return OnDeleteLayer();
            case ID_LAYER_PROPERTIES:
                return OnLayerProperties();
            case ID_CODE_NEW:
                return OnNewCode();
            case ID_CODE_INSERT:
                return OnInsertCode();
            case ID_CODE_DELETE:
                return OnDeleteCode();
            case ID_CODE_PROPERTIES:
                return OnCodeProperties();
            case ID_ATTRIBUTE_NEW:
                return OnNewAttribute();
            case ID_ATTRIBUTE_INSERT:
                return OnInsertAttribute();
            case ID_ATTRIBUTE_DELETE:
                return OnDeleteAttribute();
            case ID_ATTRIBUTE_PROPERTIES:
                return OnAttributeProperties();
            case ID_SHOW_LAYERS:
                return OnShowLayers();
            default:
                // OnCmdMsg does not send file commands this way, so the branch serves callers that
                // reach OnCommand directly. Other unknown ids are ignored.
                if (FileCommands::IsFileCommand(int(id))) files_.Run(int(id));
                return;
        }
    } catch (const CCLException& e) {
        // A refusal the steps do not catch themselves.
        e.ReportError();
    }
}

// A dialog that was not supplied counts as cancelled, so the handlers that create an object first
// then take their discard path.
int CKELMOTreeView::RunDialog(const EditorDialogs::Run& run) {
    return run ? run(om_, this) : platform::IDCANCEL;
}

int CKELMOTreeView::AskSaveChanges() {
    return files_.AskSaveChanges();
}

// Cancel keeps the window open, Yes closes it only if saving worked, and any other answer closes
// it without saving.
bool CKELMOTreeView::CanDestroy() {
    switch (AskSaveChanges()) {
        case platform::IDCANCEL:
            return false;
        case platform::IDYES:
            return SaveAllForClose();
        default:
            return true;
    }
}

bool CKELMOTreeView::SaveAllForClose() {
    // A successful save call is not enough: the manager must also report nothing modified
    // afterwards. A missing manager gives false, which keeps the window open.
    return files_.SaveAllCodelists() && om_ && !om_->IsModified();
}

void CKELMOTreeView::OnNewCodelist() {
    if (!om_ || !om_->CanCreateCodelist()) return;
    try {
        // The codelist is created and selected before the dialog opens, because the dialog edits
        // the manager's current object. Cancelling therefore has to discard it again.
        om_->NewCodelist("");
    } catch (const CCLObjectException&) {
        return;
    }
    om_->SelectCodelist("");
    if (RunDialog(dialogs_.codelist_sheet) == platform::IDOK) {
        // The name is read from the manager after the dialog, since it may have been entered
        // there.
        AddCodelistItem(om_->GetCurrentCodelistName());
        if (CKELMOFormView* view = ShowListViewFor(kItemNone)) view->Refresh();
    } else {
        ObjectKindOps(*om_, ObjectKind::kCodelist).DiscardCurrent();
    }
}

void CKELMOTreeView::OnInsertCodelist() {
    if (!om_ || !om_->CanAddCodelist()) return;
    try {
        // The current name must be taken before SelectCodelist moves the selection; it is both the
        // reference for the insertion and the source of the author copied below.
        const std::string current = om_->GetCurrentCodelistName();
        om_->InsertCodelist("", current);
        om_->SelectCodelist("");
        om_->CopyCodelistAuthor(current, "");
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

void CKELMOTreeView::OnDeleteCodelist() {
    if (!om_) return;
    // The name is saved before deletion because the tree item and the list row are both looked up
    // by it afterwards.
    const std::string name = om_->GetCurrentCodelistName();
    if (DeleteQuestion(IDS_KIND_CODELIST, name) != platform::IDOK) return;
    try {
        om_->DeleteCurrentCodelist();
    } catch (const CCLObjectException&) {
        // When the manager refuses, the tree and list are left alone, so they still match the
        // model.
        om_->RestoreSelection();
        return;
    }
    RemoveCodelistItem(name);
    if (CKELMOFormView* view = ShowListViewFor(kItemCodelist)) view->RemoveRow(name);
    om_->RestoreSelection();
}

void CKELMOTreeView::OnCodelistProperties() {
    if (!om_) return;
    // The dialog may rename the codelist, so the old name is kept to find the existing tree item
    // and row.
    const std::string old_name = om_->GetCurrentCodelistName();
    if (RunDialog(dialogs_.codelist_sheet) == platform::IDOK) {
        const std::string new_name = om_->GetCurrentCodelistName();
        RenameCodelistItem(old_name, new_name);
        if (CKELMOFormView* view = ShowListViewFor(kItemNone)) {
            view->Refresh();
            try {
                view->UpdateRow(old_name, new_name);
            } catch (const CCLObjectException& e) {
                e.ReportError();
            }
        }
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnNewLayer() {
    if (!om_) return;
    try {
        om_->NewLayer("");
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return;
    }
    om_->SelectLayer("");
    if (RunDialog(dialogs_.layer_dialog) == platform::IDOK) {
        AddLayerItem(om_->GetCurrentLayerName());
        if (CKELMOFormView* view = ShowListViewFor(kItemCodelist)) view->Refresh();
    } else {
        try {
            om_->DeleteCurrentLayer();
        } catch (const CCLObjectException&) {
            return;
        }
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnInsertLayer() {
    if (!om_) return;
    try {
        const std::string current = om_->GetCurrentLayerName();
        om_->InsertLayer("", current);
        om_->SelectLayer("");
    } catch (const CCLObjectException&) {
        return;
    }
    if (RunDialog(dialogs_.layer_dialog) == platform::IDOK) {
        // The list is refilled only if it shows the same kind of list as the tree's current state;
        // otherwise its rows are of another kind. The tree gets a full Rebuild instead of the
        // single added item used in OnNewLayer.
        if (CKELMOFormView* view = ShowListViewFor(kItemLayer))
            if (view->GetListKind() == GetCurrentListKind()) view->Refill();
        om_->RestoreSelection();
        Rebuild();
    } else {
        ObjectKindOps(*om_, ObjectKind::kLayer).DiscardCurrent();
    }
}

void CKELMOTreeView::OnDeleteLayer() {
    if (!om_) return;
    const std::string name = om_->GetCurrentLayerName();
    if (DeleteQuestion(IDS_KIND_LAYER, name) != platform::IDOK) return;
    try {
        om_->DeleteCurrentLayer();
    } catch (const CCLObjectException&) {
        om_->RestoreSelection();
        return;
    }
    RemoveLayerItem(name);
    if (CKELMOFormView* view = ShowListViewFor(kItemLayer))
        if (view->GetListKind() == GetCurrentListKind()) view->RemoveRow(name);
    om_->RestoreSelection();
}

void CKELMOTreeView::OnLayerProperties() {
    if (!om_) return;
    const std::string old_name = om_->GetCurrentLayerName();
    if (RunDialog(dialogs_.layer_dialog) == platform::IDOK) {
        const std::string new_name = om_->GetCurrentLayerName();
        RenameLayerItem(old_name, new_name);
        if (CKELMOFormView* view = ShowListViewFor(kItemCodelist)) {
            view->Refresh();
            if (view->GetListKind() == GetCurrentListKind()) view->UpdateRow(old_name, new_name);
        }
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnNewCode() {
    if (!om_) return;
    const std::string kDefault = "Default";
    try {
        // A code needs an existing layer. If the current one does not exist, "Default" is used:
        // the first time it is created and selected, the next time it is found and only selected.
        // Cancelling the dialog discards the code, and nothing here removes the layer.
        if (!om_->LayerExists(om_->GetCurrentLayerName())) {
            if (!om_->LayerExists(kDefault)) om_->NewLayer(kDefault);
            om_->SelectLayer(kDefault);
        }
        om_->NewCode("");
        om_->SelectCode("");
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return;
    }
    if (RunDialog(dialogs_.code_dialog) == platform::IDOK) {
        AddCodeItem(om_->GetCurrentCode());
        if (TemplateLayerOn())
            if (CKELMOFormView* view = ShowListViewFor(kItemLayer)) view->Refresh();
    } else {
        ObjectKindOps(*om_, ObjectKind::kCode).DiscardCurrent();
    }
    om_->RestoreSelection();
    // Rebuild makes the tree anew, so the expanded items must be recorded before it and reopened
    // after it. This runs after a cancel too.
    RememberExpandedItems();
    Rebuild();
    RestoreExpandedItems();
}

void CKELMOTreeView::OnInsertCode() {
    if (!om_) return;
    try {
        const std::string current = om_->GetCurrentCode();
        om_->InsertCode("", current);
        om_->SelectCode("");
    } catch (const CCLObjectException&) {
        return;
    }
    if (RunDialog(dialogs_.code_dialog) == platform::IDOK) {
        // The template layer setting decides which list shows the codes, and each has its own kind
        // to compare with: GetLayerListKind when it is on, GetCurrentListKind when it is off.
        if (TemplateLayerOn()) {
            if (CKELMOFormView* view = ShowListViewFor(kItemLayerCode))
                if (view->GetListKind() == GetLayerListKind()) view->Refill();
        } else if (CKELMOFormView* view = ShowListViewFor(kItemCode)) {
            if (view->GetListKind() == GetCurrentListKind()) view->Refill();
        }
    } else {
        ObjectKindOps(*om_, ObjectKind::kCode).DiscardCurrent();
    }
    om_->RestoreSelection();
    Rebuild();
}

void CKELMOTreeView::OnDeleteCode() {
    if (!om_) return;
    const std::string name = om_->GetCurrentCode();
    if (DeleteQuestion(IDS_KIND_CODE, name) != platform::IDOK) return;
    // The item is found while its layer is still current.
    QTreeWidgetItem* item = FindCodeItem(name);
    try {
        om_->DeleteCurrentCode();
    } catch (const CCLObjectException&) {
        om_->RestoreSelection();
        return;
    }
    // The item is null if the code had no entry in the tree; the list row is still removed.
    if (item) RemoveTreeItem(item);
    if (TemplateLayerOn()) {
        if (CKELMOFormView* view = ShowListViewFor(kItemLayerCode))
            if (view->GetListKind() == GetLayerListKind()) view->RemoveRow(name);
    } else if (CKELMOFormView* view = ShowListViewFor(kItemCode)) {
        if (view->GetListKind() == GetCurrentListKind()) view->RemoveRow(name);
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnCodeProperties() {
    if (!om_) return;
    const std::string old_name = om_->GetCurrentCode();
    if (RunDialog(dialogs_.code_dialog) != platform::IDOK) return;
    RenameCodeItem(old_name, om_->GetCurrentCode());
    // Renaming a code leaves the selection and the tree's structure as they are; only the item's
    // text and the list that matches the template layer setting are brought up to date.
    if (CKELMOFormView* view = ShowListViewFor(TemplateLayerOn() ? kItemLayer : kItemCodelist))
        view->Refresh();
}

void CKELMOTreeView::OnNewAttribute() {
    if (!om_) return;
    try {
        // The last attribute's name is read before NewAttribute adds another. With a count of 3 it
        // is index 2, whose contents are copied to the new attribute; with a count of 0 `last`
        // stays empty and nothing is copied.
        const int count = om_->GetAttributeCount();
        const std::string last = count > 0 ? om_->GetAttributeName(uint32_t(count - 1)) : "";
        om_->NewAttribute("");
        om_->SelectAttribute("");
        if (!last.empty()) om_->CopyAttribute(last, "");
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return;
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnInsertAttribute() {
    if (!om_) return;
    try {
        // Taken before SelectAttribute changes the current attribute, since it is the source for
        // CopyAttribute.
        const std::string current = om_->GetCurrentAttributeName();
        om_->InsertAttribute("", current);
        om_->SelectAttribute("");
        om_->CopyAttribute(current, "");
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

void CKELMOTreeView::OnDeleteAttribute() {
    // The same setting that strips the name entries in Track is tested again, as the command can
    // also arrive without that menu.
    if (!om_ || !TemplateAttrNameEditOn()) return;
    const std::string name = om_->GetCurrentAttributeName();
    if (DeleteQuestion(IDS_KIND_ATTRIBUTE, name) != platform::IDOK) return;
    QTreeWidgetItem* code = CurrentCodeItem();
    // Attributes sit one level below their code, so for a code at depth 2 the search asks for
    // depth 3, starting from that code. The item is looked up before the deletion, while the code
    // is still current.
    QTreeWidgetItem* item =
        code ? FindTreeItem(name, code->data(0, kDepthRole).toInt() + 1, code) : nullptr;
    try {
        om_->DeleteCurrentAttribute();
        // Only an attribute that went loses its item.
        if (item) RemoveTreeItem(item);
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnAttributeProperties() {
    if (!om_) return;
    const std::string old_name = om_->GetCurrentAttributeName();
    if (RunDialog(dialogs_.attribute_sheet) == platform::IDOK) {
        const std::string new_name = om_->GetCurrentAttributeName();
        om_->FindAttribute(new_name);
        RenameAttributeItem(old_name, new_name);
        if (CKELMOFormView* view = ShowListViewFor(kItemLayerAttribute)) {
            view->Refresh();
            // Caught here so that a failed row update is reported and RestoreSelection below still
            // runs.
            try {
                if (view->GetListKind() == GetAttributeListKind())
                    view->UpdateRow(old_name, new_name);
            } catch (const CCLObjectException& e) {
                e.ReportError();
            }
        }
    }
    om_->RestoreSelection();
}

void CKELMOTreeView::OnShowLayers() {
    if (!om_) return;
    try {
        // If the toggle is refused, the method leaves before touching the list or the tree, which
        // go on showing the old mode.
        om_->ToggleLayerMode();
    } catch (const CCLObjectException& e) {
        e.ReportError();
        om_->RestoreSelection();
        return;
    }
    om_->RestoreSelection();
    const CKELMOFormView* right = host_ ? host_->GetListView() : nullptr;
    if (right) {
        // The list on the right is swapped only if it does not suit the new mode: the all-codes
        // view gives way to the layer list when layers are switched on, and a layer or code view
        // gives way to the code list when they are switched off. Other views stay.
        const auto kind = right->ViewClass();
        if (om_->IsLayerMode() != 0 && kind == CKELMOFormView::kAllCodeView) {
            if (CKELMOFormView* view = ShowListViewFor(kItemLayer)) view->Refresh();
        } else if (om_->IsLayerMode() == 0 &&
                   (kind == CKELMOFormView::kLayerView || kind == CKELMOFormView::kCodeView)) {
            if (CKELMOFormView* view = ShowListViewFor(kItemCode)) view->Refresh();
        }
    }
    // The tree is rebuilt after each successful toggle, even when there is no host or list view.
    Rebuild();
}

}  // namespace kelmo
