/*
 * Builds a tree from a menu table and ties each node to a line, view and image. Build walks the
 * table and asks the OnAddItems hooks for the contents of each level; children start with a copy
 * of their parent's data, after OnInsertChildItem had its chance to change it. nodes_ holds the
 * living nodes, and pointers handed in are checked with IsNode before they are cast. A new
 * selection passes OnItemSelecting, which may refuse it, before OnItemSelected. RedrawTree builds
 * again from the menu that InitTree stored.
 */
#include "outside/class_extensions/tree_view_ex.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <set>

#include "outside/class_extensions/explorer_view.h"
#include "outside/class_extensions/line_guard.h"
#include "outside/class_extensions/report_view.h"
#include "platform/ui/qt_text.h"

SUITE_DEFINE_RUNTIME_CLASS(CTreeViewEx, nullptr);

using platform::ui::FromBytes;
using platform::ui::FromUtf8;

// Stays in the owner's node set for as long as it exists, so nodes that Qt deletes, through
// clear() or along with their parent, leave the set too. The set must therefore outlive the nodes.
class CTreeViewEx::Node : public QTreeWidgetItem {
public:
    explicit Node(CTreeViewEx* owner) : owner_(owner) { owner_->nodes_.insert(this); }
    ~Node() override { owner_->nodes_.erase(this); }
    _ITEMDATA data;
    int own_image = kClosedFolder;  // the image the node was made with

private:
    CTreeViewEx* owner_;
};

namespace {

// "%01" ... "%05": the level of the entry; 0 for any other text.
int LevelOf(const std::string& text) {
    if (text.size() == 3 && text[0] == '%' && text[1] == '0' && text[2] >= '1' && text[2] <= '5')
        return text[2] - '0';
    return 0;
}

bool IsPropertyEntry(const MenuTableItem& e) {
    return !e.popup && !e.IsSeparator() && LevelOf(e.text) == 0;
}

// A folder with the stop mark: a red disc with a white bar in its lower right quarter.
QIcon StopIcon(QStyle::StandardPixmap folder) {
    QPixmap pixmap = QApplication::style()->standardIcon(folder).pixmap(16, 16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 0, 0));
    painter.drawEllipse(QRectF(6.5, 6.5, 9, 9));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 10.2, 5, 1.6));
    return QIcon(pixmap);
}

bool IsOpenImage(int image) {
    return image == CTreeViewEx::kOpenFolder || image == CTreeViewEx::kStopOpenFolder;
}

// The image a node shows: folders open while the node is expanded.
int ShownImage(int image, bool expanded) {
    // The open image must directly follow its closed one in the numbering, as the step between
    // them is 1. Other images, such as kPropertyImage, stay as they are.
    if (!expanded && IsOpenImage(image)) return image - 1;
    if (expanded &&
        (image == CTreeViewEx::kClosedFolder || image == CTreeViewEx::kStopClosedFolder))
        return image + 1;
    return image;
}

}  // namespace

CTreeViewEx::CTreeViewEx() {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(
        this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { OnCurrentChanged(now, before); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { OnItemLButtonDblClk(node); });
    auto update_icon = [this](QTreeWidgetItem* node) {
        if (_ITEMDATA* d = GetItemData(node))
            node->setIcon(0, ImageOf(ShownImage(d->nImage, node->isExpanded())));
    };
    connect(this, &QTreeWidget::itemExpanded, this, update_icon);
    connect(this, &QTreeWidget::itemCollapsed, this, update_icon);
}

CTreeViewEx::~CTreeViewEx() {
    // The nodes leave the node set while it is still there.
    const QSignalBlocker block(this);
    clear();
}

QIcon CTreeViewEx::ImageOf(int image) {
    // Made on the first call, which needs a QApplication for its style, and shared by all trees.
    // The order has to match the image constants that index it; a number outside the table gives
    // the closed folder.
    static const QIcon icons[] = {
        QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon),
        StopIcon(QStyle::SP_DirClosedIcon),
        StopIcon(QStyle::SP_DirOpenIcon),
        QApplication::style()->standardIcon(QStyle::SP_FileIcon),
    };
    return image >= 0 && image < int(std::size(icons)) ? icons[image] : icons[0];
}

void CTreeViewEx::EnableHeader(bool enable, const QString& title) {
    setHeaderHidden(!enable);
    setHeaderLabel(title);
}

void CTreeViewEx::AllowEdit(bool allow) {
    setEditTriggers(allow ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                          : QAbstractItemView::NoEditTriggers);
}

void CTreeViewEx::ShowSelectionAlways(bool) {
    // A Qt tree always shows its selection, also without the focus.
}

CExplorerView* CTreeViewEx::Explorer() const {
    return explorer_;
}

void CTreeViewEx::SetExplorer(CExplorerView* explorer, int row) {
    explorer_ = explorer;
    row_ = row;
}

CTreeViewEx::_ITEMDATA* CTreeViewEx::GetItemData(HTREEITEM node) const {
    return IsNode(node) ? &static_cast<Node*>(node)->data : nullptr;
}

HTREEITEM CTreeViewEx::GetRootItem() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

void CTreeViewEx::SelectItem(HTREEITEM node) {
    if (node == nullptr || IsNode(node)) setCurrentItem(node);
}

bool CTreeViewEx::ShowsStopImage(HTREEITEM node) const {
    const _ITEMDATA* data = GetItemData(node);
    return data && (data->nImage == kStopClosedFolder || data->nImage == kStopOpenFolder);
}

// A negative image brings back own_image, the one from the build. nImage keeps the image as it was
// set, while the icon follows the open state: kClosedFolder on an expanded node shows the open
// folder.
void CTreeViewEx::SetItemImage(HTREEITEM node, int image) {
    if (_ITEMDATA* d = GetItemData(node)) {
        d->nImage = image < 0 ? static_cast<Node*>(node)->own_image : image;
        image = d->nImage;
        node->setIcon(0, ImageOf(ShownImage(image, node->isExpanded())));
    }
}

// Counts only the report views of this tree's row, because n drops only when the cast succeeds:
// with a pane and two lists, n = 1 gives the second list. The first null from GetRightView ends
// the search.
CReportView* CTreeViewEx::ReportView(int n) const {
    if (!explorer_) return nullptr;
    for (int i = 0; QWidget* view = explorer_->GetRightView(i, row_); ++i) {
        if (auto* report = dynamic_cast<CReportView*>(view); report && n-- == 0) return report;
    }
    return nullptr;
}

void CTreeViewEx::SwitchView(HTREEITEM, HTREEITEM new_node) {
    const _ITEMDATA* d = GetItemData(new_node);
    if (d && d->pView && explorer_) explorer_->ShowRightView(row_, d->pView);
}

// Finds the nodes by their view and does not follow pReportViewItem, as the lines may already be
// destroyed. Pages carry the same view and copies of the pointers, so they are cleared along with
// the line's own node. The nodes themselves stay in the tree.
void CTreeViewEx::ForgetItemsOf(CReportView* view) {
    QWidget* widget = view;
    for (HTREEITEM node : nodes_) {
        _ITEMDATA& d = static_cast<Node*>(node)->data;
        if (d.pView != widget) continue;
        d.pReportViewItem = nullptr;
        d.pObject = nullptr;
        d.szPath = d.szFileName = nullptr;
    }
}

// Copies what a child shares with its parent. Kind, index, id and image are left out; Build sets
// them where they differ from the defaults.
CTreeViewEx::Node* CTreeViewEx::AddNode(HTREEITEM parent, const _ITEMDATA* parent_data,
                                        const QString& text) {
    auto* node = new Node(this);
    if (parent_data) {
        node->data.pReportViewItem = parent_data->pReportViewItem;
        node->data.pView = parent_data->pView;
        node->data.pObject = parent_data->pObject;
        node->data.szPath = parent_data->szPath;
        node->data.szFileName = parent_data->szFileName;
        node->data.nLevel = parent_data->nLevel;
    }
    node->setText(0, text);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

// Handles one menu entry and calls itself for the entries below it. property_index is the number
// of page entries before this one in the same list. Popup or not, and level or not, give the four
// cases: lines, a fixed node, named nodes or a page.
void CTreeViewEx::Build(HTREEITEM parent, const _ITEMDATA* parent_data, const MenuTableItem& entry,
                        int property_index) {
    if (entry.IsSeparator()) return;
    const int level = LevelOf(entry.text);
    // Called once the node's data is filled in, so the hook sees it complete and may still change
    // it. own_image is taken after the hook, so a reset through SetItemImage goes back to the
    // hook's choice.
    auto finish = [this](Node* node) {
        OnInsertChildItem(node->data);
        node->own_image = node->data.nImage;
        node->setIcon(0, ImageOf(ShownImage(node->data.nImage, node->isExpanded())));
    };
    auto build_entries = [this](Node* node, const std::vector<MenuTableItem>& entries) {
        int property = 0;
        for (const MenuTableItem& e : entries) {
            // Children get the data as the hook left it. The count goes up after the call: of
            // "General", a separator and "Coordinates", the two pages get 0 and 1.
            Build(node, &node->data, e, property);
            if (IsPropertyEntry(e)) ++property;
        }
    };
    if (entry.popup && level) {
        std::vector<CReportViewItem*> items;
        unsigned image = kClosedFolder;
        int unavailable = 0;
        OnAddItems(level, items, image, unavailable, parent);
        // Checked before a node is made, so the level adds nothing and its parent gets the stop
        // mark; at the top level there is no parent to mark.
        if (unavailable) {
            MarkUnavailable(parent);
            return;
        }
        for (CReportViewItem* item : items) {
            if (!item) continue;
            // A line that cannot give its text still gets its node, without a text.
            QString text;
            class_extensions_detail::Guarded([&] { text = FromBytes(item->GetText(0)); });
            Node* node = AddNode(parent, parent_data, text);
            node->data.pReportViewItem = item;
            node->data.pView = item->GetReportView();
            node->data.nLevel = level;
            node->data.nKind = kDynamic;
            node->data.nImage = int(image);
            item->SetTreeLink(this, node);
            finish(node);
            build_entries(node, entry.items);
        }
    } else if (entry.popup) {
        Node* node = AddNode(parent, parent_data, FromUtf8(MenuText(entry.text)));
        node->data.nKind = kFixed;
        // Below a line the node keeps the line's view. At the top there is none to inherit, so it
        // gets the first list of the row, which the hook may replace.
        if (!node->data.pView) node->data.pView = ReportView(0);
        finish(node);
        build_entries(node, entry.items);
    } else if (level) {
        std::vector<std::string> texts;
        unsigned image = kClosedFolder;
        int unavailable = 0;
        OnAddItems(level, texts, image, unavailable, parent);
        if (unavailable) {
            MarkUnavailable(parent);
            return;
        }
        for (const std::string& text : texts) {
            Node* node = AddNode(parent, parent_data, FromUtf8(text));
            node->data.nLevel = level;
            node->data.nKind = kNamed;
            node->data.nImage = int(image);
            finish(node);
        }
    } else {
        Node* node = AddNode(parent, parent_data, FromUtf8(MenuText(entry.text)));
        node->data.nKind = kProperty;
        node->data.nIndex = property_index;
        node->data.nId = entry.id;
        node->data.nImage = kPropertyImage;
        finish(node);
    }
}

void CTreeViewEx::MarkUnavailable(HTREEITEM node) {
    if (!IsNode(node)) return;
    auto* n = static_cast<Node*>(node);
    // own_image changes too, so a later reset through SetItemImage keeps the stop mark.
    n->data.nImage = n->own_image = kStopClosedFolder;
    node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    node->setIcon(0, ImageOf(ShownImage(kStopClosedFolder, node->isExpanded())));
}

void CTreeViewEx::InitTree(const MenuTable& menu) {
    menu_ = menu;
    {
        // With signals on, clear() could report selection changes, and the hooks would run on a
        // tree that is only half built.
        const QSignalBlocker block(this);
        clear();
        int property = 0;
        for (const MenuTableItem& e : menu_) {
            Build(nullptr, nullptr, e, property);
            if (IsPropertyEntry(e)) ++property;
        }
        for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setExpanded(true);
    }
    // The nodes were opened while signals were blocked, so update_icon did not run and the icons
    // are set here.
    for (HTREEITEM node : nodes_)
        if (_ITEMDATA* d = GetItemData(node))
            node->setIcon(0, ImageOf(ShownImage(d->nImage, node->isExpanded())));
}

std::vector<QString> CTreeViewEx::PathOf(HTREEITEM node) {
    std::vector<QString> path;
    for (; node; node = node->parent()) path.insert(path.begin(), node->text(0));
    return path;
}

// Gives the deepest node it can reach: for "South", "Extras", "Notes" without a "Notes" node the
// result is "Extras". Null means that not even the first text was found. Among equal texts the
// first child wins.
HTREEITEM CTreeViewEx::FindPath(const std::vector<QString>& path) const {
    HTREEITEM found = nullptr;
    for (const QString& text : path) {
        HTREEITEM next = nullptr;
        const int count = found ? found->childCount() : topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            HTREEITEM child = found ? found->child(i) : topLevelItem(i);
            if (child->text(0) == text) next = child;
        }
        if (!next) break;
        found = next;
    }
    return found;
}

void CTreeViewEx::RedrawTree(int keep_selection, int keep_expanded, int) {
    const std::vector<QString> selected = PathOf(currentItem());
    std::vector<std::vector<QString>> expanded;
    if (keep_expanded)
        for (HTREEITEM node : nodes_)
            if (node->isExpanded()) expanded.push_back(PathOf(node));
    InitTree(menu_);
    {
        const QSignalBlocker block(this);
        // Only a full match counts; otherwise a vanished node would open its nearest remaining
        // parent.
        for (const auto& path : expanded)
            if (HTREEITEM node = FindPath(path); node && PathOf(node) == path)
                node->setExpanded(true);
    }
    for (HTREEITEM node : nodes_)
        if (_ITEMDATA* d = GetItemData(node))
            node->setIcon(0, ImageOf(ShownImage(d->nImage, node->isExpanded())));
    // Done with signals on, so the selection hooks run for the new node. If the old one has
    // vanished, its nearest remaining parent is selected, or nothing.
    if (keep_selection && !selected.empty()) setCurrentItem(FindPath(selected));
}

bool CTreeViewEx::DeleteItem(HTREEITEM node) {
    if (!IsNode(node)) return false;
    // If the node or one below it is selected, the selection moves to the parent first, while the
    // hooks can still look at the old node.
    for (HTREEITEM at = currentItem(); at; at = at->parent()) {
        if (at != node) continue;
        setCurrentItem(node->parent());
        break;
    }
    if (!IsNode(node)) return true;  // the selection change took it already
    std::vector<HTREEITEM> subtree{node};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (int c = 0; c < subtree[i]->childCount(); ++c) subtree.push_back(subtree[i]->child(c));
    for (HTREEITEM n : subtree) {
        _ITEMDATA& d = static_cast<Node*>(n)->data;
        // Pages share the line but not its link, and the line may by now be linked to another
        // node, so only a link to this very node is cut.
        if (d.nKind == kDynamic && d.pReportViewItem && d.pReportViewItem->GetTreeItem() == n)
            d.pReportViewItem->SetTreeLink(nullptr, nullptr);
    }
    const QSignalBlocker block(this);
    delete node;
    return true;
}

void CTreeViewEx::OnCurrentChanged(HTREEITEM now, HTREEITEM before) {
    // Set while a refused selection is put back, since that setCurrentItem leads in here again and
    // would ask the hook a second time.
    if (reverting_) return;
    if (!IsNode(before)) before = nullptr;
    if (OnItemSelecting(before, now) != 0) {
        reverting_ = true;
        setCurrentItem(before);
        reverting_ = false;
        return;
    }
    OnItemSelected(before, now);
}

void CTreeViewEx::contextMenuEvent(QContextMenuEvent* event) {
    if (HTREEITEM node = itemAt(event->pos())) OnItemRButtonClk(node);
}

void CTreeViewEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && currentItem()) {
        HTREEITEM node = currentItem();
        // The hook may have deleted the node itself, hence the second check. The key is used up
        // even when the hook refuses.
        if (OnItemDelete(node) && IsNode(node)) DeleteItem(node);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTreeViewEx::OnAddItems(int, std::vector<CReportViewItem*>&, unsigned&, int&, HTREEITEM) {}
void CTreeViewEx::OnAddItems(int, std::vector<std::string>&, unsigned&, int&, HTREEITEM) {}
void CTreeViewEx::OnInsertChildItem(_ITEMDATA&) {}
void CTreeViewEx::OnItemLButtonDblClk(HTREEITEM) {}
void CTreeViewEx::OnItemRButtonClk(HTREEITEM node) {
    if (IsNode(node)) setCurrentItem(node);
}
void CTreeViewEx::OnItemSelected(HTREEITEM, HTREEITEM) {}
// 0 accepts the new selection; any other number refuses it.
int CTreeViewEx::OnItemSelecting(HTREEITEM, HTREEITEM) {
    return 0;
}
bool CTreeViewEx::OnItemDelete(HTREEITEM) {
    return true;
}
