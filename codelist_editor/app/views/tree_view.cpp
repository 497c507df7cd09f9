/*
 * Keeps a tree widget and the object manager's current objects in step, in both directions.
 * FillTree reads the manager and inserts the items, while the add, remove and rename notifications
 * change single items, most of them finding their place through the manager's current names. The
 * other way round, a new current item goes through OnSelectionChanged to MakeItemCurrent, which
 * selects objects by the texts of the item and its ancestors. Items are searched by text and
 * stored depth. Insertions, removals and the clearing in Rebuild block the widget's signals, so
 * they don't set off that second path.
 */
#include "codelist_editor/app/views/tree_view.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <utility>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/views/list_views.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "platform/ui/grid_icon.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

EditorDialogs& DefaultDialogs() {
    static EditorDialogs dialogs;
    return dialogs;
}

// The depth is fixed by the type when an item is inserted and is what FindTreeItem steers by.
// Codes share depth 2 with layers because they sit directly under the code list when there are no
// layer items. Their attributes then have depth 3, against 4 below a layer's code.
int DepthOf(int type) {
    switch (type) {
        case kItemCodelist:
            return 1;
        case kItemLayer:
        case kItemCode:
            return 2;
        case kItemLayerCode:
        case kItemAttribute:
            return 3;
        case kItemLayerAttribute:
            return 4;
        default:
            return 0;
    }
}

// The shared image list: icons 157, 160, 211, 135 get the images 0 to 3.
struct ImagePair {
    int image;
    int icon;
};
std::vector<ImagePair>& Pairs() {
    static std::vector<ImagePair> pairs;
    return pairs;
}

// The id is captured by value, so the drawing code doesn't depend on this call's frame, whenever
// the painter runs it. An id without a case of its own gets the attribute's drawing.
QIcon DrawIcon(int icon_id) {
    return platform::ui::GridIcon([icon_id](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.5));
        switch (icon_id) {
            case IDI_CODELIST:  // a book
                p.setBrush(QColor(70, 110, 190));
                p.drawRect(6, 4, 20, 24);
                p.setPen(QPen(Qt::white, 2));
                p.drawLine(10, 10, 22, 10);
                p.drawLine(10, 15, 22, 15);
                break;
            case IDI_LAYER:  // stacked sheets
                p.setBrush(QColor(230, 190, 60));
                p.drawRect(4, 14, 20, 12);
                p.drawRect(8, 9, 20, 12);
                break;
            case IDI_CODE:  // a point mark
                p.setBrush(QColor(60, 160, 80));
                p.drawEllipse(8, 8, 16, 16);
                break;
            default:  // attribute: a tag
                p.setBrush(QColor(200, 80, 80));
                p.drawPolygon(QPolygon(
                    {QPoint(6, 12), QPoint(16, 4), QPoint(26, 4), QPoint(26, 28), QPoint(16, 28)}));
                break;
        }
    });
}

std::vector<QIcon>& Images() {
    static std::vector<QIcon> images;
    return images;
}

// Both lists are emptied first, so a second call gives the same numbering again. Items that
// already have an icon keep it, since each holds its own QIcon.
void InitImageList() {
    Pairs().clear();
    Images().clear();
    for (int icon : {IDI_ATTRIBUTE, IDI_CODE, IDI_CODELIST, IDI_LAYER}) {
        // The pair is stored before its image, so the size is the index the image is about to
        // take: 0 for the attribute icon, then 1, 2 and 3 for code, code list and layer.
        Pairs().push_back({int(Images().size()), icon});
        Images().push_back(DrawIcon(icon));
    }
}

// A top-level item has no parent item, so its position has to come from the tree. Null marks the
// end of the row, which ends the scan in FindTreeItem.
QTreeWidgetItem* NextSibling(QTreeWidget* tree, QTreeWidgetItem* item) {
    if (QTreeWidgetItem* parent = item->parent()) {
        const int at = parent->indexOfChild(item);
        return at + 1 < parent->childCount() ? parent->child(at + 1) : nullptr;
    }
    const int at = tree->indexOfTopLevelItem(item);
    return at + 1 < tree->topLevelItemCount() ? tree->topLevelItem(at + 1) : nullptr;
}

// A null item or a missing child gives an empty string, so MakeItemCurrent can ask for a first
// child without checking that there is one.
std::string ChildText(const QTreeWidgetItem* item, int index = 0) {
    return item && index < item->childCount() ? CKELMOTreeView::ItemText(item->child(index))
                                              : std::string();
}

// InsertTreeItem stores a type with each item it makes. Without that role the QVariant is invalid
// and toInt would give 0, which can't be told from a stored 0.
bool HasRecord(const QTreeWidgetItem* item) {
    return item && item->data(0, CKELMOTreeView::kTypeRole).isValid();
}

int Depth(const QTreeWidgetItem* item) {
    return item->data(0, CKELMOTreeView::kDepthRole).toInt();
}

}  // namespace

CKELMOTreeView::CKELMOTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("CKELMOTreeView");
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(20, 20));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Names change only through the properties dialogs: no label editing, no dragging.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // The defaults are taken over here once, so a later SetDefaultDialogs reaches only trees
    // constructed after it. SetDialogs replaces them for this tree alone.
    dialogs_ = DefaultDialogs();
    files_.SetTree(this);
    // The tree is rebuilt first, so that the manager's selection has been restored by the time the
    // list view refreshes.
    files_.SetShowSaved([this] {
        Rebuild();
        if (CKELMOFormView* view = ShowListViewFor(kItemCodelist)) view->Refresh();
    });
    // Qt passes the current item first and the previous one second, whereas OnSelectionChanged
    // takes the old item first. The exception is caught here because Qt doesn't support exceptions
    // leaving a slot and passing through its signal code.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                try {
                    OnSelectionChanged(previous, current);
                } catch (const CCLException& e) {
                    e.ReportError();
                }
            });
}

CKELMOTreeView::~CKELMOTreeView() = default;

void CKELMOTreeView::SetDefaultDialogs(EditorDialogs dialogs) {
    DefaultDialogs() = std::move(dialogs);
}

const EditorDialogs& CKELMOTreeView::GetDefaultDialogs() {
    return DefaultDialogs();
}

// With the signals blocked, clearing the current item doesn't reach OnSelectionChanged, so the
// manager's current objects and the view just recorded stay as they are.
void CKELMOTreeView::ResetSelection(CKELMOFormView* view) {
    recorded_ = view;
    const QSignalBlocker block(this);
    setCurrentItem(nullptr);
    clearSelection();
}

int CKELMOTreeView::AddLinkedView(QWidget* view) {
    linked_.push_back(view);
    return int(linked_.size()) - 1;
}

// Only the pointer is dropped, the widget itself is not deleted. Later views move down by one:
// after removing index 1 of three, the view that had index 2 answers to index 1. An index out of
// range is ignored.
void CKELMOTreeView::RemoveLinkedView(int index) {
    if (index >= 0 && index < int(linked_.size())) linked_.erase(linked_.begin() + index);
}

// An icon without a pair comes back as its own id, not as an error value. Callers therefore have
// to check the result against the image list, as InsertTreeItem does.
int CKELMOTreeView::ImageIndexOfIcon(int icon_id) {
    int image = icon_id;
    for (const ImagePair& pair : Pairs())
        if (pair.icon == icon_id) image = pair.image;
    return image;
}

QTreeWidgetItem* CKELMOTreeView::InsertTreeItem(QTreeWidgetItem* parent, const std::string& name,
                                                int icon_id, int item_type) {
    auto* item = new QTreeWidgetItem(QStringList{platform::ui::FromBytes(name)});
    const int image = ImageIndexOfIcon(icon_id);
    // Before InitImageList has run the list is empty, so the item is made without an icon and
    // doesn't get one later.
    if (image >= 0 && image < int(Images().size())) item->setIcon(0, Images()[size_t(image)]);
    // These roles are the record that ItemType, FindTreeItem and GetLayerListKind read back. An
    // item added without them counts as kItemNone and ends a search that starts at it.
    item->setData(0, kTypeRole, item_type);
    item->setData(0, kDepthRole, DepthOf(item_type));
    item->setData(0, kIconRole, icon_id);
    item->setData(0, kListKindRole, 0);
    // From here on the parent item or the tree owns the new item and deletes it with itself.
    const QSignalBlocker block(this);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

bool CKELMOTreeView::RemoveTreeItem(QTreeWidgetItem* item) {
    if (item) RemoveItem(item);
    return true;
}

void CKELMOTreeView::RemoveItem(QTreeWidgetItem* item) {
    // The object has gone: its item goes with it, and no other item's objects become current.
    const QSignalBlocker block(this);
    // The current item is cleared before the delete, because Qt would otherwise move it to a
    // neighbour.
    if (currentItem() == item || (currentItem() && item->isSelected())) setCurrentItem(nullptr);
    // Deleting a QTreeWidgetItem takes it out of its parent or tree and deletes its children too,
    // so pointers to items below it are no longer valid.
    delete item;
}

int CKELMOTreeView::ItemType(const QTreeWidgetItem* item) {
    return HasRecord(item) ? item->data(0, kTypeRole).toInt() : kItemNone;
}

std::string CKELMOTreeView::ItemText(const QTreeWidgetItem* item) {
    return item ? platform::ui::ToBytes(item->text(0)) : std::string();
}

QTreeWidgetItem* CKELMOTreeView::FindTreeItem(const std::string& text, int depth,
                                              QTreeWidgetItem* start) const {
    // Without a start the search begins at the first top-level item. For depth 1 that covers the
    // whole top row, but for a greater depth only the first top-level item's branch is searched.
    if (!start) {
        if (topLevelItemCount() == 0) return nullptr;
        start = topLevelItem(0);
    }
    if (!HasRecord(start)) return nullptr;
    const int d = Depth(start);
    // At the wanted depth the start and its later siblings are compared, not the earlier ones. The
    // first exact match wins, and the item's type plays no part.
    if (d == depth) {
        for (QTreeWidgetItem* it = start; it;
             it = NextSibling(const_cast<CKELMOTreeView*>(this), it))
            if (ItemText(it) == text) return it;
        return nullptr;
    }
    if (d > depth) return nullptr;
    // The search goes down one level per call. Looking for depth 3 from a layer item of depth 2,
    // the call for its first child already compares the whole row of codes.
    for (int i = 0; i < start->childCount(); ++i)
        if (QTreeWidgetItem* found = FindTreeItem(text, depth, start->child(i))) return found;
    return nullptr;
}

// The result is in `out`, which becomes empty when there is no current item. The return value is
// -1 in either case.
int CKELMOTreeView::GetSelectedText(std::string& out) const {
    out = ItemText(currentItem());
    return -1;
}

CKELMOFormView* CKELMOTreeView::ShowListViewFor(int item_type) {
    return host_ ? host_->SwitchListView(item_type) : nullptr;
}

void CKELMOTreeView::ExpandItem(QTreeWidgetItem* item) {
    if (item) item->setExpanded(true);
}

// Gives -1 when there is no manager, no current code list or layer, or no item for them. An item
// found has the 0 set by InsertTreeItem unless its role was changed since.
int CKELMOTreeView::GetLayerListKind() const {
    if (!om_) return -1;
    const std::string codelist = om_->GetCurrentCodelistName();
    const std::string layer = om_->GetCurrentLayerName();
    if (codelist.empty() || layer.empty()) return -1;
    QTreeWidgetItem* list = FindCodelistItem(codelist);
    QTreeWidgetItem* item = list ? FindTreeItem(layer, 2, list) : nullptr;
    return item ? item->data(0, kListKindRole).toInt() : -1;
}

// ---- notifications ----

void CKELMOTreeView::AddCodelistItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    // The list becomes the manager's current one first, because layers and codes added afterwards
    // find their parent item through the current code list's name.
    om_->SelectCodelist(name);
    InsertTreeItem(nullptr, name, IDI_CODELIST, kItemCodelist);
}

void CKELMOTreeView::RemoveCodelistItem(const std::string& name) {
    if (name.empty()) return;
    if (QTreeWidgetItem* item = FindCodelistItem(name)) RemoveTreeItem(item);
}

// Only the text changes, so the item keeps its record, its children and its place in the row.
// Empty or equal names do nothing.
void CKELMOTreeView::RenameCodelistItem(const std::string& old_name, const std::string& new_name) {
    if (old_name.empty() || new_name.empty() || old_name == new_name) return;
    if (QTreeWidgetItem* item = FindCodelistItem(old_name))
        item->setText(0, platform::ui::FromBytes(new_name));
}

void CKELMOTreeView::AddLayerItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    // A current code list that has no item in the tree makes this a no-op, and the same holds for
    // removing and renaming a layer.
    if (QTreeWidgetItem* list = FindCodelistItem(om_->GetCurrentCodelistName()))
        InsertTreeItem(list, name, IDI_LAYER, kItemLayer);
}

void CKELMOTreeView::RemoveLayerItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    QTreeWidgetItem* list = FindCodelistItem(om_->GetCurrentCodelistName());
    if (QTreeWidgetItem* item = list ? FindTreeItem(name, 2, list) : nullptr) RemoveTreeItem(item);
}

void CKELMOTreeView::RenameLayerItem(const std::string& old_name, const std::string& new_name) {
    if (!om_ || old_name.empty() || new_name.empty() || old_name == new_name) return;
    QTreeWidgetItem* list = FindCodelistItem(om_->GetCurrentCodelistName());
    if (QTreeWidgetItem* item = list ? FindTreeItem(old_name, 2, list) : nullptr)
        item->setText(0, platform::ui::FromBytes(new_name));
}

void CKELMOTreeView::AddCodeItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    QTreeWidgetItem* list = FindCodelistItem(om_->GetCurrentCodelistName());
    const std::string layer = om_->GetCurrentLayerName();
    // A current layer is required even without layer items, where its name isn't used to place the
    // code.
    if (!list || layer.empty()) return;
    // Mode 0 puts the code directly under the code list, any other mode under the current layer's
    // item. The type has to match the place, since it fixes the depth later searches rely on.
    if (om_->IsLayerMode() == 0) {
        InsertTreeItem(list, name, IDI_CODE, kItemCode);
    } else if (QTreeWidgetItem* layer_item = FindTreeItem(layer, 2, list)) {
        InsertTreeItem(layer_item, name, IDI_CODE, kItemLayerCode);
    }
}

// Under the code list without layer items, under its layer with them.
QTreeWidgetItem* CKELMOTreeView::FindCodeItem(const std::string& code) const {
    if (!om_) return nullptr;
    QTreeWidgetItem* list = FindCodelistItem(om_->GetCurrentCodelistName());
    if (!list) return nullptr;
    if (om_->IsLayerMode() == 0) return FindTreeItem(code, 2, list);
    QTreeWidgetItem* layer = FindTreeItem(om_->GetCurrentLayerName(), 2, list);
    return layer ? FindTreeItem(code, 3, layer) : nullptr;
}

// Attribute notifications carry no code name, so the code they belong to is the manager's current
// one. It must be selected before they are sent.
QTreeWidgetItem* CKELMOTreeView::CurrentCodeItem() const {
    return om_ ? FindCodeItem(om_->GetCurrentCode()) : nullptr;
}

void CKELMOTreeView::RemoveCodeItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    if (QTreeWidgetItem* item = FindCodeItem(name)) RemoveTreeItem(item);
}

void CKELMOTreeView::RenameCodeItem(const std::string& old_name, const std::string& new_name) {
    if (!om_ || old_name.empty() || new_name.empty() || old_name == new_name) return;
    if (QTreeWidgetItem* item = FindCodeItem(old_name))
        item->setText(0, platform::ui::FromBytes(new_name));
}

void CKELMOTreeView::AddAttributeItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    // The attribute's type follows the same mode as its code's place: depth 3 below a code of
    // depth 2, or 4 below one of depth 3.
    if (QTreeWidgetItem* code = CurrentCodeItem())
        InsertTreeItem(code, name, IDI_ATTRIBUTE,
                       om_->IsLayerMode() == 0 ? kItemAttribute : kItemLayerAttribute);
}

void CKELMOTreeView::RemoveAttributeItem(const std::string& name) {
    if (!om_ || name.empty()) return;
    QTreeWidgetItem* code = CurrentCodeItem();
    // Taking the depth from the code item covers both shapes of the tree, 2 + 1 = 3 without layer
    // items and 3 + 1 = 4 with them.
    if (QTreeWidgetItem* item = code ? FindTreeItem(name, Depth(code) + 1, code) : nullptr)
        RemoveTreeItem(item);
}

void CKELMOTreeView::RenameAttributeItem(const std::string& old_name, const std::string& new_name) {
    if (!om_ || old_name.empty() || new_name.empty() || old_name == new_name) return;
    QTreeWidgetItem* code = CurrentCodeItem();
    if (QTreeWidgetItem* item = code ? FindTreeItem(old_name, Depth(code) + 1, code) : nullptr)
        item->setText(0, platform::ui::FromBytes(new_name));
}

void CKELMOTreeView::AddObjectItem(ObjectKind kind, const std::string& name) {
    switch (kind) {
        case ObjectKind::kCodelist:
            return AddCodelistItem(name);
        case ObjectKind::kLayer:
            return AddLayerItem(name);
        case ObjectKind::kCode:
            return AddCodeItem(name);
        case ObjectKind::kAttribute:
            return AddAttributeItem(name);
    }
}

void CKELMOTreeView::RemoveObjectItem(ObjectKind kind, const std::string& name) {
    switch (kind) {
        case ObjectKind::kCodelist:
            return RemoveCodelistItem(name);
        case ObjectKind::kLayer:
            return RemoveLayerItem(name);
        case ObjectKind::kCode:
            return RemoveCodeItem(name);
        case ObjectKind::kAttribute:
            return RemoveAttributeItem(name);
    }
}

void CKELMOTreeView::RenameObjectItem(ObjectKind kind, const std::string& old_name,
                                      const std::string& new_name) {
    switch (kind) {
        case ObjectKind::kCodelist:
            return RenameCodelistItem(old_name, new_name);
        case ObjectKind::kLayer:
            return RenameLayerItem(old_name, new_name);
        case ObjectKind::kCode:
            return RenameCodeItem(old_name, new_name);
        case ObjectKind::kAttribute:
            return RenameAttributeItem(old_name, new_name);
    }
}

// ---- selection ----

bool CKELMOTreeView::MakeItemCurrent(QTreeWidgetItem* /*old_item*/, QTreeWidgetItem* new_item) {
    if (!new_item || !om_) return false;
    // Saved before anything is selected, so that OnSelectionChanged can go back if this returns
    // false. On true it drops the saved state instead.
    om_->SaveSelection();
    const std::string text = ItemText(new_item);
    QTreeWidgetItem* parent = new_item->parent();
    QTreeWidgetItem* grand = parent ? parent->parent() : nullptr;
    switch (ItemType(new_item)) {
        case kItemCodelist:
            om_->SelectCodelist(text);
            // A code list item also makes its first descendants current. With layer items the
            // first child is a layer and that layer's first child a code; without them the same
            // two steps lead to a code and its attribute. Missing children are passed on as empty
            // names.
            if (TemplateLayerOn()) {
                om_->SelectLayer(ChildText(new_item));
                om_->SelectCode(ChildText(new_item->childCount() ? new_item->child(0) : nullptr));
            } else {
                om_->SelectCode(ChildText(new_item));
                om_->SelectAttribute(
                    ChildText(new_item->childCount() ? new_item->child(0) : nullptr));
            }
            break;
        case kItemLayer:
            om_->SelectCodelist(ItemText(parent));
            om_->SelectLayer(text);
            om_->SelectCode(ChildText(new_item));
            break;
        // Ancestors are selected from the outside in, here code list, layer, code, and then the
        // code's first attribute.
        case kItemLayerCode:
            om_->SelectCodelist(ItemText(grand));
            om_->SelectLayer(ItemText(parent));
            om_->SelectCode(text);
            om_->SelectAttribute(ChildText(new_item));
            break;
        case kItemLayerAttribute:
            // Another attribute of the same code becomes current too, so that its commands act on
            // the attribute the user clicked.
            om_->SelectCodelist(ItemText(grand ? grand->parent() : nullptr));
            om_->SelectLayer(ItemText(grand));
            om_->SelectCode(ItemText(parent));
            om_->SelectAttribute(text);
            break;
        case kItemCode:
            om_->SelectCodelist(ItemText(parent));
            // No layer item stands above this code, so the manager has to name its layer. If that
            // throws, the result is still true: the code list stays selected, the code is not
            // selected here, and the caller doesn't restore the old selection.
            try {
                om_->SelectLayer(om_->GetLayerNameOfCode(text));
            } catch (const CCLObjectException&) {
                return true;
            }
            om_->SelectCode(text);
            om_->SelectAttribute(ChildText(new_item));
            break;
        case kItemAttribute:
            om_->SelectCodelist(ItemText(grand));
            try {
                om_->SelectLayer(om_->GetLayerNameOfCode(ItemText(parent)));
            } catch (const CCLObjectException&) {
                return true;
            }
            om_->SelectCode(ItemText(parent));
            om_->SelectAttribute(text);
            break;
        // An item without a record counts as handled and selects nothing, while an unknown type
        // returns false and makes the caller restore.
        case kItemNone:
            return true;
        default:
            return false;
    }
    return true;
}

bool CKELMOTreeView::OnSelectionChanged(QTreeWidgetItem* old_item, QTreeWidgetItem* new_item) {
    if (!new_item) return false;
    // The right pane's view is recorded only when the selection moves from one item to another.
    // Coming from no item, as after ResetSelection, the objects still become current but the list
    // view is not switched.
    recorded_ = old_item && host_ ? host_->GetListView() : nullptr;
    if (!HasRecord(new_item)) return false;
    const int type = ItemType(new_item);
    // This is a range test, so it depends on the numeric order of the item type constants.
    const bool listed = type >= kItemCodelist && type <= kItemAttribute;
    if (recorded_ && listed) {
        // The outgoing view is dealt with while the manager still has the old objects current.
        // This has to stay ahead of MakeItemCurrent.
        recorded_->PreMenuHook();
        recorded_->Refresh();
        recorded_->SetListKind(-1);
    }
    if (!om_) return false;
    if (!MakeItemCurrent(old_item, new_item)) {
        if (om_->IsSelectionSaved()) om_->RestoreSelection();
        return false;
    }
    // The saved selection is given up before the new view is shown. That view is refreshed last,
    // when the new objects are already current.
    om_->ClearSavedFlag();
    if (recorded_ && listed)
        if (CKELMOFormView* view = ShowListViewFor(type)) view->Refresh();
    return true;
}

// Appends to both vectors but counts only what this call found: with 2 names already there and 3
// found, `names` holds 5 and `count` is 3. Collecting moves the manager's current objects and
// nothing here puts them back, so a caller that needs them must save them first.
void CKELMOTreeView::GetChildNames(int child_type, std::vector<std::string>& names,
                                   std::vector<int>& icon_ids, int& count, QTreeWidgetItem* item) {
    count = 0;
    if (!om_) return;
    Collected got;
    const std::string text = ItemText(item);
    switch (child_type) {
        case 0:
            CollectCodelists(got);
            break;
        case 1:
            if (om_->IsLayerMode() != 0) {
                om_->SelectCodelist(text);
                CollectLayers(got);
            }
            break;
        case 2:
            // Only the layer is selected here, so its code list must already be current.
            om_->SelectLayer(text);
            CollectCodes(got);
            break;
        case 3:
            om_->SelectCode(text);
            CollectAttributes(got);
            break;
        case 4:
            // Without layer items a code list's children are the codes of all its layers, in layer
            // order. Layers L1 with A and B and L2 with C give A, B, C.
            if (om_->IsLayerMode() == 0) {
                om_->SelectCodelist(text);
                Collected layers;
                CollectLayers(layers);
                for (const std::string& layer : layers.names) {
                    om_->SelectLayer(layer);
                    CollectCodes(got);
                }
            }
            break;
        case 5:
            try {
                om_->SelectLayer(om_->GetLayerNameOfCode(text));
            } catch (const CCLObjectException&) {
                // A code whose layer can't be found adds nothing and leaves the count at 0.
                break;
            }
            om_->SelectCode(text);
            CollectAttributes(got);
            break;
        default:
            break;
    }
    names.insert(names.end(), got.names.begin(), got.names.end());
    icon_ids.insert(icon_ids.end(), got.icons.begin(), got.icons.end());
    count = int(got.names.size());
}

// ---- filling ----

void CKELMOTreeView::CollectCodelists(Collected& out) {
    if (!om_) return;
    // The first index without a code list ends the loop, whereas one with an empty name is only
    // skipped. As in the other Collect methods, each named object is selected on the way, so the
    // last one is current afterwards.
    for (uint32_t i = 0; om_->GetCodelistAt(i); ++i) {
        const std::string name = om_->GetCodelistName(i);
        if (name.empty()) continue;
        om_->SelectCodelist(name);
        out.names.push_back(name);
        out.icons.push_back(IDI_CODELIST);
    }
}

void CKELMOTreeView::CollectLayers(Collected& out) {
    if (!om_) return;
    for (int i = 0; i < om_->GetLayerCount(); ++i) {
        const std::string name = om_->GetLayerName(uint32_t(i));
        if (name.empty()) continue;
        om_->SelectLayer(name);
        // Name and icon are added together, so equal indexes in the two vectors belong to the same
        // object.
        out.names.push_back(name);
        out.icons.push_back(IDI_LAYER);
    }
}

void CKELMOTreeView::CollectCodes(Collected& out) {
    if (!om_) return;
    for (int i = 0; i < om_->GetCodeCount(); ++i) {
        const std::string code = om_->GetCodeText(uint32_t(i));
        if (code.empty()) continue;
        om_->SelectCode(code);
        out.names.push_back(code);
        out.icons.push_back(IDI_CODE);
    }
}

void CKELMOTreeView::CollectAttributes(Collected& out) {
    if (!om_) return;
    for (int i = 0; i < om_->GetAttributeCount(); ++i) {
        const std::string name = om_->GetAttributeName(uint32_t(i));
        if (name.empty()) continue;
        om_->SelectAttribute(name);
        out.names.push_back(name);
        out.icons.push_back(IDI_ATTRIBUTE);
    }
}

// Adds to whatever the tree already holds and leaves the last objects visited current. Rebuild
// therefore clears the tree first and saves and restores the selection around the call.
void CKELMOTreeView::FillTree() {
    if (!om_) return;
    Collected lists;
    CollectCodelists(lists);
    if (lists.names.empty()) return;
    // Only the first code list is shown: the document holds one.
    QTreeWidgetItem* list =
        InsertTreeItem(nullptr, lists.names.front(), IDI_CODELIST, kItemCodelist);
    Collected layers;
    CollectLayers(layers);
    om_->SelectCodelist(lists.names.front());
    const bool layer_items = TemplateLayerOn();
    for (const std::string& layer : layers.names) {
        QTreeWidgetItem* parent = list;
        // Without layer items `parent` stays the code list, so the codes of every layer end up in
        // one row under it.
        if (layer_items) parent = InsertTreeItem(list, layer, IDI_LAYER, kItemLayer);
        om_->SelectLayer(layer);
        Collected codes;
        CollectCodes(codes);
        for (const std::string& code : codes.names) {
            QTreeWidgetItem* code_item =
                InsertTreeItem(parent, code, IDI_CODE, layer_items ? kItemLayerCode : kItemCode);
            // Collecting the codes left the last one current. With codes A and B that is B, so A
            // must be selected again before its attributes are read.
            om_->SelectCode(code);
            Collected attributes;
            CollectAttributes(attributes);
            for (const std::string& attribute : attributes.names) {
                InsertTreeItem(code_item, attribute, IDI_ATTRIBUTE,
                               layer_items ? kItemLayerAttribute : kItemAttribute);
                om_->SelectAttribute(attribute);
            }
        }
    }
}

void CKELMOTreeView::Rebuild() {
    if (!om_) return;
    om_->SaveSelection();
    {
        // Clearing drops the current item, and with signals blocked that goes unreported. Item
        // pointers taken before this point are invalid, and the expanded state is lost unless it
        // was remembered beforehand.
        const QSignalBlocker block(this);
        clear();
    }
    FillTree();
    om_->RestoreSelection();
}

// Only the direct children of the first top-level item are recorded, not deeper levels. Texts are
// kept rather than pointers, because the items may be deleted before RestoreExpandedItems runs.
void CKELMOTreeView::RememberExpandedItems() {
    QTreeWidgetItem* top = topLevelItemCount() ? topLevelItem(0) : nullptr;
    if (!top) return;
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->isExpanded()) expanded_names_.push_back(ItemText(top->child(i)));
}

void CKELMOTreeView::RestoreExpandedItems() {
    QTreeWidgetItem* top = topLevelItemCount() ? topLevelItem(0) : nullptr;
    if (!top) return;
    // The code list itself is opened in any case. Below it an item is matched by its text, so one
    // renamed in between stays closed.
    top->setExpanded(true);
    for (int i = 0; i < top->childCount(); ++i)
        for (const std::string& name : expanded_names_)
            if (ItemText(top->child(i)) == name) top->child(i)->setExpanded(true);
}

void CKELMOTreeView::OnInitialUpdate() {
    // The images must exist before the tree is filled, since items take their icon on insertion.
    InitImageList();
    // The filling happens once, however often this is called. The flag is set even if FillTree
    // returned early for lack of a manager, so the manager has to be set before the first call;
    // after that only Rebuild fills the tree.
    if (filled_ == 0) {
        FillTree();
        filled_ = 1;
    }
}

// Without a manager this and the two queries below answer false, so callers needn't check for one
// first.
bool CKELMOTreeView::TemplateLayerOn() const {
    return om_ && om_->IsTemplateLayerOn();
}

bool CKELMOTreeView::TemplateAttrNameEditOn() const {
    return om_ && om_->GetTemplate().AttrNameEditOn().GetValue() != 0;
}

bool CKELMOTreeView::SingleCodelist() const {
    return om_ && om_->GetLaunchContext().singleCodelist;
}

}  // namespace kelmo
