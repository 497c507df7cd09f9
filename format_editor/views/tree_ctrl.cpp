/*
 * Wraps a tree widget so that callers address its items by a numeric code. AddItem appends in
 * display order: each new CUTreeItem finds its parent from the item added just before it, so a
 * tree must be fed top down. CUTreeCtrl then indexes the item by code and by widget handle, and
 * the selection queries go from the widget's current item through the handle index back to level
 * and code. Items share the control's image vector by reference and pick their icon from it by
 * index.
 */
#include "format_editor/views/tree_ctrl.h"

#include <QPainter>
#include <QTreeWidget>

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace {

// The open book mirrors its left page about x = 16: the outer edges at 2 and 30 and the inner ones
// at 15 and 17 lie equally far from it, which leaves a gap for the spine.
void Book(QPainter& p, bool open) {
    p.setPen(QPen(QColor(60, 40, 20), 1.5));
    if (open) {
        p.setBrush(QColor(250, 240, 200));
        p.drawPolygon(QPolygonF({{2, 8}, {15, 11}, {15, 28}, {2, 25}}));
        p.drawPolygon(QPolygonF({{30, 8}, {17, 11}, {17, 28}, {30, 25}}));
    } else {
        p.setBrush(QColor(40, 90, 160));
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(9, 7, 14, 6));
    }
}

// The written page of a string with application ids: highlighted, its lines in red.
void HighlightedSheet(QPainter& p) {
    platform::ui::DrawPage(p, QColor(255, 240, 120));
    p.setPen(QPen(QColor(180, 30, 30), 2));
    for (int y = 14; y <= 24; y += 5) p.drawLine(10, y, 23, y);
}

}  // namespace

// The position in this vector is the image number that SetImage and the Mark methods use, so the
// order must not change. The size matters too: with five entries, kNoImage (5) falls just past the
// end and yields no icon.
std::vector<QIcon> FormatTreeImages() {
    using platform::ui::GridIcon;
    return {GridIcon([](QPainter& p) { Book(p, false); }),
            GridIcon([](QPainter& p) { Book(p, true); }),
            GridIcon([](QPainter& p) { platform::ui::DrawPage(p); }), platform::ui::stock::Sheet(),
            GridIcon(HighlightedSheet)};
}

CUTreeItem::CUTreeItem(QTreeWidget* tree, const CUTreeItem* previous, int16_t level, uint32_t code,
                       const QString& text, int image, const std::vector<QIcon>& images)
    : m_nLevel(level), m_dwCode(code), m_pTreeCtrl(tree), m_images(images) {
    QTreeWidgetItem* parent = nullptr;
    // A root, or the very first item, gets no parent. Otherwise the level may drop by one at most:
    // after a level 2 item, a level 1 item takes the previous item's grandparent, which is the
    // level 0 root.
    if (level > 0 && previous) {
        QTreeWidgetItem* prev = previous->GetHandle();
        if (previous->GetLevel() == level)
            parent = prev->parent();
        else if (previous->GetLevel() < level)
            parent = prev;
        else
            parent = prev->parent() ? prev->parent()->parent() : nullptr;
    }
    m_hItem = new QTreeWidgetItem(QStringList(text));
    m_hItem->setData(0, kCodeRole, static_cast<qulonglong>(code));
    // Written here because SetImage returns early for kNoImage, the initial m_nImage, and would
    // leave the role unset.
    m_hItem->setData(0, kImageRole, kNoImage);
    // Either call hands the widget item to the tree, which deletes it. m_hItem is a plain pointer,
    // so it is valid only while the tree keeps the item.
    if (parent)
        parent->addChild(m_hItem);
    else
        tree->addTopLevelItem(m_hItem);
    if (image != kNoImage) SetImage(image);
}

// An index outside the vector clears the icon but is still stored in the role and in m_nImage.
void CUTreeItem::SetImage(int image) {
    if (image == m_nImage) return;
    m_nImage = image;
    m_hItem->setData(0, kImageRole, image);
    m_hItem->setIcon(0, image >= 0 && image < static_cast<int>(m_images.size())
                            ? m_images[static_cast<size_t>(image)]
                            : QIcon());
}

void CUTreeItem::Select() {
    m_pTreeCtrl->setCurrentItem(m_hItem);
}

CUTreeCtrl::CUTreeCtrl(QTreeWidget* tree) : m_pTreeCtrl(tree), m_images(FormatTreeImages()) {
    tree->setIconSize(QSize(16, 16));
}

CUTreeCtrl::~CUTreeCtrl() = default;

// The heap objects keep their addresses when m_items grows, so both maps can hold plain pointers.
// With a repeated code, emplace keeps the first item; later ones can still be found by handle and
// are still visited by GetNextCode.
void CUTreeCtrl::AddItem(int16_t level, uint32_t code, const QString& text, int image) {
    const CUTreeItem* last = m_items.empty() ? nullptr : m_items.back().get();
    m_items.push_back(
        std::make_unique<CUTreeItem>(m_pTreeCtrl, last, level, code, text, image, m_images));
    m_byCode.emplace(code, m_items.back().get());
    m_byHandle.emplace(m_items.back()->GetHandle(), m_items.back().get());
}

// A null handle, as when nothing is selected, is never a key and so gives null. The selection
// queries rely on this.
CUTreeItem* CUTreeCtrl::FindByHandle(const QTreeWidgetItem* item) const {
    const auto it = m_byHandle.find(item);
    return it == m_byHandle.end() ? nullptr : it->second;
}

CUTreeItem* CUTreeCtrl::FindByCode(uint32_t code) const {
    const auto it = m_byCode.find(code);
    return it == m_byCode.end() ? nullptr : it->second;
}

int CUTreeCtrl::GetSelectedLevel() const {
    const CUTreeItem* item = FindByHandle(m_pTreeCtrl->currentItem());
    return item ? item->GetLevel() : -1;
}

long CUTreeCtrl::GetSelectedCode() const {
    const CUTreeItem* item = FindByHandle(m_pTreeCtrl->currentItem());
    return item ? static_cast<long>(item->GetCode()) : -1;
}

long CUTreeCtrl::GetSelectedParentCode() const {
    const CUTreeItem* item = FindByHandle(m_pTreeCtrl->currentItem());
    if (!item || item->GetLevel() < 1) return -1;
    const CUTreeItem* parent = FindByHandle(item->GetHandle()->parent());
    return parent ? static_cast<long>(parent->GetCode()) : -1;
}

// Answers for level 2 items only. A level 3 item has a level 1 grandparent, which fails the level
// check and gives -1, as do levels 0 and 1.
long CUTreeCtrl::GetSelectedRootCode() const {
    const CUTreeItem* item = FindByHandle(m_pTreeCtrl->currentItem());
    if (!item || item->GetLevel() < 2) return -1;
    QTreeWidgetItem* parent = item->GetHandle()->parent();
    const CUTreeItem* root = FindByHandle(parent ? parent->parent() : nullptr);
    return root && root->GetLevel() == 0 ? static_cast<long>(root->GetCode()) : -1;
}

void CUTreeCtrl::SelectByCode(uint32_t code) {
    if (CUTreeItem* item = FindByCode(code)) item->Select();
}

void CUTreeCtrl::SetImageByCode(int image, long code) {
    CUTreeItem* item = code < 0 ? FindByHandle(m_pTreeCtrl->currentItem())
                                : FindByCode(static_cast<uint32_t>(code));
    if (item) item->SetImage(image);
}

// The walk position is one member shared by all callers, so a second walk started inside a first
// one moves both.
bool CUTreeCtrl::GetFirstCode(long& code) {
    m_posIter = 0;
    return GetNextCode(code);
}

// Goes in the order of adding. At the end the position stays put, so further calls keep returning
// false with -1 until GetFirstCode, unless items are added.
bool CUTreeCtrl::GetNextCode(long& code) {
    if (m_posIter >= m_items.size()) {
        code = -1;
        return false;
    }
    code = static_cast<long>(m_items[m_posIter++]->GetCode());
    return true;
}
