// Drag and drop between the tree panes: the drag image, the mode that Shift chooses, the
// hand-over to the other pane and the drop, which the view under the cursor carries out.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>

#include <utility>

#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "data_exchange/app/tree/image_drag.h"
#include "hosting/active_bracket.h"
#include "platform/c_locale.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

using namespace travan::tree;

namespace {

// Fixed height of the drag picture. OnBeginDrag centres the item image in it, so an image 20
// pixels high starts at (32 - 20) / 2 = 6, and a taller one loses equal strips above and below.
constexpr int kDragImageHeight = 32;
// These are positions in the cursor list, so they must match the order of the Add calls in
// OnBeginDrag.
constexpr int kCursorArrow = 0, kCursorCopy = 1, kCursorNoDrop = 2;
// Positions in the drag image list: the bare item for mode 0, the item with an arrow painted on it
// for modes 1 and 2.
constexpr int kImageItem = 0, kImageItemWithArrow = 1;

// The tree's own drag image of an item: its icon and its label.
QPixmap ItemDragImage(const CDriveViewEx& view, QTreeWidgetItem* item) {
    const QFontMetrics metrics(view.font());
    const QSize icon = view.iconSize();
    const QString text = item->text(0);
    // A gap of 4 pixels parts icon and text, and 2 spare pixels follow. With a 16 pixel icon and
    // 50 pixels of text the width is 72, and the text rectangle below starts at 20 and is 52 wide.
    const int width = icon.width() + 4 + metrics.horizontalAdvance(text) + 2;
    QPixmap pixmap(width, std::max(icon.height(), metrics.height()));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    item->icon(0).paint(&p, QRect(QPoint(0, (pixmap.height() - icon.height()) / 2), icon));
    p.setPen(view.palette().color(QPalette::Text));
    p.setFont(view.font());
    p.drawText(QRect(icon.width() + 4, 0, width - icon.width() - 4, pixmap.height()),
               Qt::AlignVCenter | Qt::AlignLeft, text);
    return pixmap;
}

// The view that owns the running drag: the keys go to the view with the focus, which after a
// hand-over is no longer the owner.
CDriveViewEx* g_dragOwner = nullptr;

}  // namespace

QWidget* CDriveViewEx::DragOwner() const {
    // The splitter of the panes: a drag image over both of them and the bar between.
    if (auto* splitter = qobject_cast<QSplitter*>(parentWidget())) return splitter;
    return const_cast<CDriveViewEx*>(this);
}

QPoint CDriveViewEx::OwnerPoint(const QPoint& global_point) const {
    return DragOwner()->mapFromGlobal(global_point);
}

bool CDriveViewEx::IsOutsideFrame(const QPoint& global_point) const {
    return !DragOwner()->rect().contains(OwnerPoint(global_point));
}

// Returns the first visible pane whose viewport holds the point, which may be this view itself.
// Headers and scroll bars lie outside the viewport, so a point over them gives null, as does the
// splitter's bar.
CDriveViewEx* CDriveViewEx::FindViewAtPoint(const QPoint& global_point) const {
    const platform::ui::Document* document = GetDocument();
    std::vector<CDriveViewEx*> views;
    if (document) {
        for (platform::ui::View* view : document->GetViews())
            if (auto* drive_view = dynamic_cast<CDriveViewEx*>(view)) views.push_back(drive_view);
    } else if (QWidget* owner = DragOwner(); owner != this) {
        // Panes of a splitter outside a document: in the splitter's order.
        for (QObject* child : owner->children())
            if (auto* drive_view = dynamic_cast<CDriveViewEx*>(child)) views.push_back(drive_view);
    } else {
        views.push_back(const_cast<CDriveViewEx*>(this));
    }
    for (CDriveViewEx* view : views)
        if (view->isVisible() &&
            view->viewport()->rect().contains(view->viewport()->mapFromGlobal(global_point)))
            return view;
    return nullptr;
}

// The highlight is a persistent index, so it turns invalid when its row is removed, and this
// returns null instead of a dead item.
QTreeWidgetItem* CDriveViewEx::DropHighlight() const {
    return m_dropHighlight.isValid() ? itemFromIndex(m_dropHighlight) : nullptr;
}

void CDriveViewEx::SetDropHighlight(QTreeWidgetItem* item) {
    const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
    // Called on every mouse move, so an unchanged target leaves at once, without hiding the image
    // or repainting.
    if (index == QModelIndex(m_dropHighlight)) return;
    ImageDragShowNolock(false);
    m_dropHighlight = index;
    viewport()->update();
    ImageDragShowNolock(true);
}

void CDriveViewEx::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    if (!m_dropHighlight.isValid() || index != QModelIndex(m_dropHighlight)) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    // The row borrows the look of a selected, active one for this paint; the selection itself
    // stays as it is, on the dragged item if that is in this pane.
    QStyleOptionViewItem highlighted = option;
    highlighted.state |= QStyle::State_Selected | QStyle::State_Active;
    QTreeWidget::drawRow(painter, highlighted, index);
}

// Starts a drag with this view as both source and owner. When it declines, m_bDragging stays or
// becomes false, which is how mouseMoveEvent learns the outcome.
void CDriveViewEx::OnBeginDrag(QTreeWidgetItem* item) {
    if (!m_bDragEnabled || !item || !(GetItemFlags(item) & DIF_DRAG)) return;
    m_bDragging = true;
    m_nDragMode = 0;
    setCurrentItem(item);
    // Painted at once rather than queued, so the new selection is on screen before the drag image
    // goes over it.
    viewport()->repaint();
    m_hDragItem = item;
    // The raw item pointer dies with a refresh of the tree; this index notices that, and
    // LiveDragItem relies on it.
    m_dragIndex = indexFromItem(item);

    const QPixmap picture = ItemDragImage(*this, item);
    auto images = std::make_unique<CImageList>(QSize(picture.width(), kDragImageHeight));
    auto cursors = std::make_unique<CImageList>(QSize(32, 32));
    QPixmap plain(images->Size());
    plain.fill(Qt::transparent);
    {
        QPainter p(&plain);
        p.drawPixmap(0, (kDragImageHeight - picture.height()) / 2, picture);
    }
    images->Add(plain);
    cursors->Add(ArrowCursorImage());
    QPixmap with_arrow = plain;
    {
        QPainter p(&with_arrow);
        p.drawPixmap(0, 0, cursors->Image(kCursorArrow));
    }
    images->Add(with_arrow);
    cursors->Add(CopySignImage());
    cursors->Add(NoDropCursorImage());
    // The modes address both lists by fixed position, so a list that came out short calls the drag
    // off before the cursor is hidden or the mouse grabbed.
    if (images->Count() != 2 || cursors->Count() != 3) {
        m_bDragging = false;
        m_hDragItem = nullptr;
        return;
    }
    m_pDragImages = std::move(images);
    m_pDragCursors = std::move(cursors);
    m_pDragSource = this;
    g_dragOwner = this;
    HideMouseCursor();
    BeginImageDrag(*m_pDragImages, kImageItem, QPoint(0, 0));
    SetDragCursorImage(*m_pDragCursors, kCursorNoDrop, QPoint(0, 0));
    ImageDragEnter(DragOwner(), OwnerPoint(viewport()->mapToGlobal(m_pressPoint)));
    // With the grab, moves and the release keep arriving here after the cursor has left the
    // viewport, which the hand-over to the other pane depends on.
    viewport()->grabMouse();
}

// Mode 0 means no drop, 1 a move and 2 a copy, the same bits as in the drop effect. Mode 0 shows
// the plain item with the no-drop cursor, 1 the item with the arrow, 2 adds the copy sign. An
// unchanged mode returns early to keep the image from being rebuilt on every move.
void CDriveViewEx::SetDragMode(int mode) {
    if (!m_bDragging || !m_pDragImages || !m_pDragCursors || mode == m_nDragMode) return;
    m_nDragMode = mode;
    // The picture is changed by ending the image drag and beginning another, so the position is
    // read first and the new one enters at the same place.
    const QPoint at = ImageDragPosition();
    EndImageDrag();
    BeginImageDrag(*m_pDragImages, mode == 0 ? kImageItem : kImageItemWithArrow, QPoint(0, 0));
    if (mode == 0) SetDragCursorImage(*m_pDragCursors, kCursorNoDrop, QPoint(0, 0));
    if (mode == 2) SetDragCursorImage(*m_pDragCursors, kCursorCopy, QPoint(0, 0));
    ImageDragEnter(DragOwner(), at);
}

// Makes this view the owner of a drag begun in another pane. It takes ownership of both raw lists,
// while the item still belongs to the source, whose model must supply the index.
void CDriveViewEx::TakeOverDrag(QTreeWidgetItem* item, CDriveViewEx* source, CImageList* images,
                                CImageList* cursors, int mode) {
    m_hDragItem = item;
    m_pDragSource = source;
    m_dragIndex =
        source ? QPersistentModelIndex(source->indexFromItem(item)) : QPersistentModelIndex();
    m_pDragImages.reset(images);
    m_pDragCursors.reset(cursors);
    // The mode is that of the image already on screen; a wrong value here would make SetDragMode
    // skip a needed change or redo one.
    m_nDragMode = mode;
    m_bDragging = true;
    m_nDropEffect = 0;
    m_nPreferredMode = 2;
    g_dragOwner = this;
    viewport()->grabMouse();
}

// Gives up ownership without ending the image drag, which runs on under the next owner. It deletes
// the lists this view still holds, so a hand-over has to release them beforehand.
void CDriveViewEx::ForgetDrag() {
    if (g_dragOwner == this) g_dragOwner = nullptr;
    m_bDragging = false;
    m_bShiftDown = false;
    m_bCtrlDown = false;
    m_pDragImages.reset();
    m_pDragCursors.reset();
}

// Gives the dragged item while it still exists in the source pane, otherwise null.
QTreeWidgetItem* CDriveViewEx::LiveDragItem() const {
    return m_pDragSource && m_dragIndex.isValid() ? m_pDragSource->itemFromIndex(m_dragIndex)
                                                  : nullptr;
}

void CDriveViewEx::OnDragMouseMove(QMouseEvent* event) {
    // Past this check the item is known to exist, so the raw m_hDragItem may be used below.
    if (!(event->buttons() & Qt::LeftButton) || !LiveDragItem()) {
        EndDragHere();  // the button went up where the view did not hear it: no drop
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    const QPoint local = viewport()->mapFromGlobal(global);
    if (viewport()->rect().contains(local)) {
        HideMouseCursor();
        ImageDragMove(OwnerPoint(global));
        QTreeWidgetItem* target = itemAt(local);
        m_nDropEffect = target ? QueryDropEffect(m_pDragSource, m_hDragItem, target) : 0;
        if (m_nDropEffect) {
            SetDropHighlight(target);
            ImageDragShowNolock(false);
            // The preferred mode wins if the target offers it, otherwise the mode offered is used.
            // Effect 3 with preference 2 gives 2 (copy); effect 1 with preference 2 gives 1
            // (move).
            SetDragMode((m_nDropEffect & m_nPreferredMode) ? m_nPreferredMode : m_nDropEffect);
            ImageDragShowNolock(true);
        } else {
            SetDropHighlight(nullptr);
            ImageDragShowNolock(false);
            SetDragMode(0);
            ImageDragShowNolock(true);
        }
        return;
    }
    // The cursor is over another pane: this view lets go of the mouse and passes everything on.
    // The target there is looked up when the new owner receives its own next move.
    if (CDriveViewEx* other = FindViewAtPoint(global); other && other != this) {
        SetDropHighlight(nullptr);
        viewport()->releaseMouse();
        CDriveViewEx* source = m_pDragSource;
        QTreeWidgetItem* item = m_hDragItem;
        // Released, not just read: ForgetDrag resets both pointers and would delete the lists the
        // other pane is about to use.
        CImageList* images = m_pDragImages.release();
        CImageList* cursors = m_pDragCursors.release();
        const int mode = m_nDragMode;
        // Saved before ForgetDrag clears them, and set again after TakeOverDrag, which puts the
        // preference back to copy.
        const bool shift = m_bShiftDown, ctrl = m_bCtrlDown;
        ForgetDrag();
        other->TakeOverDrag(item, source, images, cursors, mode);
        // A Shift held across the panes still asks for a move there; its release reaches the
        // new owner through the view with the focus.
        other->m_bShiftDown = shift;
        other->m_bCtrlDown = ctrl;
        if (shift) other->m_nPreferredMode = 1;
        return;
    }
    // The headers and scroll bars of the panes end up here too. Effect 0 also keeps a Shift
    // pressed here from changing the mode.
    if (!IsOutsideFrame(global)) {  // over the splitter's bar
        HideMouseCursor();
        SetDropHighlight(nullptr);
        m_nDropEffect = 0;
        SetDragMode(0);
        ImageDragShowNolock(true);
        ImageDragMove(OwnerPoint(global));
        return;
    }
    // Outside the panes the normal cursor returns and the image is hidden, but the drag goes on;
    // moving back over a viewport shows the image again.
    ShowMouseCursor();
    ImageDragShowNolock(false);
}

// Ends the visible drag and frees the mouse without dropping. The item, its index, the source and
// the mode stay set, because OnDragDrop reads them after this call.
void CDriveViewEx::EndDragHere() {
    ImageDragLeave(DragOwner());
    EndImageDrag();
    ShowMouseCursor();
    m_pDragImages.reset();
    m_pDragCursors.reset();
    m_bDragging = false;
    if (g_dragOwner == this) g_dragOwner = nullptr;
    viewport()->releaseMouse();
    SetDropHighlight(nullptr);
}

void CDriveViewEx::OnDragDrop(QMouseEvent* event) {
    // Comes first, so that a message box opened by the drop or its refusal meets neither a grabbed
    // mouse nor a hidden cursor.
    EndDragHere();
    const QPoint local = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    QTreeWidgetItem* target = viewport()->rect().contains(local) ? itemAt(local) : nullptr;
    // The dragged item may have gone meanwhile (a refresh of its pane).
    QTreeWidgetItem* dragged = LiveDragItem();
    // The drag members are emptied before DropItem runs, which therefore works from these local
    // copies.
    CDriveViewEx* source = m_pDragSource;
    m_hDragItem = nullptr;
    m_dragIndex = QPersistentModelIndex();
    m_pDragSource = nullptr;
    m_bShiftDown = m_bCtrlDown = false;
    // The effect is asked for again at the moment of release and must contain the mode shown.
    // Effect 2 with mode 2 drops; mode 0 matches nothing and leads to the refusal text. A release
    // over empty space does neither.
    if (target && dragged && (QueryDropEffect(source, dragged, target) & m_nDragMode)) {
        setCurrentItem(target);
        DropItem(source, dragged, target, m_nDragMode);
    } else if (target && dragged) {
        ShowDropRefusal(source, dragged, target);
    }
}

void CDriveViewEx::CancelDrag() {
    if (m_bDragging) EndDragHere();
    if (g_dragOwner == this) g_dragOwner = nullptr;
}

// Lifts the block that m_bDragEnabled puts on OnBeginDrag; while the flag is false no new drag
// starts here, and mouseMoveEvent records no refusal either.
void CDriveViewEx::OnCopyFinished() {
    m_bDragEnabled = true;
}

void CDriveViewEx::mousePressEvent(QMouseEvent* event) {
    // During a drag the right button does nothing.
    if (m_bDragging) return;
    if (event->button() == Qt::LeftButton) {
        // The drag threshold is measured from this point, and the drag image enters here as well.
        // The index is persistent, so a row removed before the mouse moves starts no drag.
        m_pressPoint = event->position().toPoint();
        m_pressIndex = indexAt(m_pressPoint);
    }
    QTreeWidget::mousePressEvent(event);
}

void CDriveViewEx::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) {
        OnDragMouseMove(event);
        return;
    }
    // Horizontal and vertical distance are added: with a start distance of 10, a move of 6 across
    // and 4 down is enough.
    if ((event->buttons() & Qt::LeftButton) && m_pressIndex.isValid() &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >=
            QApplication::startDragDistance()) {
        QTreeWidgetItem* item = itemFromIndex(m_pressIndex);
        // Cleared before the attempt, so one press tries to start a drag once, whether or not it
        // succeeds.
        m_pressIndex = QPersistentModelIndex();
        OnBeginDrag(item);
        // The item's own flags forbid dragging. It is remembered so that the release can explain
        // why, over the item where the user lets go.
        if (!m_bDragging && item && m_bDragEnabled && !(GetItemFlags(item) & DIF_DRAG))
            m_refusedDragIndex = indexFromItem(item);
        if (m_bDragging) {
            // The same event is used again to bring the image from the press point to the cursor
            // and to set the first mode.
            OnDragMouseMove(event);
            return;
        }
    }
    // Without a drag the tree would sweep its selection along with the button held.
    if (event->buttons() & Qt::LeftButton) return;
    QTreeWidget::mouseMoveEvent(event);
}

void CDriveViewEx::mouseReleaseEvent(QMouseEvent* event) {
    m_pressIndex = QPersistentModelIndex();
    if (m_bDragging && event->button() == Qt::LeftButton) {
        OnDragDrop(event);
        return;
    }
    // The exchange empties the member on a release of whichever button, so a refusal is reported
    // at most once.
    if (const QPersistentModelIndex refused = std::exchange(m_refusedDragIndex, {});
        refused.isValid() && event->button() == Qt::LeftButton) {
        const QPoint global = event->globalPosition().toPoint();
        if (CDriveViewEx* under = FindViewAtPoint(global))
            if (QTreeWidgetItem* target = under->itemAt(under->viewport()->mapFromGlobal(global)))
                under->ShowDropRefusal(this, itemFromIndex(refused), target);
    }
    QTreeWidget::mouseReleaseEvent(event);
}

// Picks the text by the first obstacle found: the item cannot be dragged, the pane refuses its own
// item, the target takes nothing, or the target would take it but not in the current mode.
void CDriveViewEx::ShowDropRefusal(CDriveViewEx* source, QTreeWidgetItem* dragged,
                                   QTreeWidgetItem* target) {
    // Let go where it was taken: no drop was meant.
    if (!source || !dragged || !target || (source == this && dragged == target)) return;
    const platform::StringTable& texts = travan::Strings();
    const std::string name = platform::ui::ToUtf8(dragged->text(0));
    std::string text;
    if (!(GetItemFlags(dragged) & DIF_DRAG)) {
        // A job, a group, a port: what lies below it goes one item at a time.
        text =
            platform::CFormat(texts
                                  .Load(dragged->childCount() > 0 ? travan::IDS_DRAG_ITEMS_BELOW
                                                                  : travan::IDS_DRAG_NOT_DRAGGABLE)
                                  .c_str(),
                              name.c_str());
    } else if (source == this && (GetItemFlags(target) & DIF_DROP) &&
               QueryDropEffect(source, dragged, target) == 0) {
        text = platform::CFormat(texts.Load(travan::IDS_DROP_SAME_PANE).c_str(), name.c_str());
    } else if (!(GetItemFlags(target) & DIF_DROP) ||
               QueryDropEffect(source, dragged, target) == 0) {
        // The target's name comes first here and the dragged item's second. The temporary strings
        // live until the whole call ends, so their pointers hold while the text is formatted.
        text = platform::CFormat(texts.Load(travan::IDS_DROP_NOT_TAKEN).c_str(),
                                 platform::ui::ToUtf8(target->text(0)).c_str(), name.c_str());
    } else {
        text = platform::CFormat(texts.Load(travan::IDS_DROP_COPY_ONLY).c_str(), name.c_str());
    }
    const ActiveBracket active;
    platform::MessageBox(platform::MessageBoxRequest{
        text, texts.Load(travan::IDS_WARNING), platform::MB_OK | platform::MB_ICONINFORMATION, 0});
}

void CDriveViewEx::keyPressEvent(QKeyEvent* event) {
    // The keyboard focus stays where the drag began, so Shift and Control are passed to the owner.
    // The owner fails this test itself, so the key is forwarded once.
    if (!m_bDragging && g_dragOwner && g_dragOwner != this &&
        (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)) {
        g_dragOwner->keyPressEvent(event);  // the pane that took the drag over
        return;
    }
    if (m_bDragging) {
        // The first press alone counts, not repeats while the key is held. The picture changes at
        // once if the target allows a move: effect 3 goes to mode 1, while effect 2 stays a copy.
        if (event->key() == Qt::Key_Shift && !m_bShiftDown) {
            m_bShiftDown = true;
            m_nPreferredMode = 1;
            if (m_nDropEffect & 1) SetDragMode(1);
        } else if (event->key() == Qt::Key_Control) {
            m_bCtrlDown = true;
        }
    } else if (event->key() == Qt::Key_Delete && currentItem() &&
               (GetItemFlags(currentItem()) & DIF_DELETE)) {
        OnDelete();
    }
    QTreeWidget::keyPressEvent(event);
}

void CDriveViewEx::keyReleaseEvent(QKeyEvent* event) {
    if (!m_bDragging && g_dragOwner && g_dragOwner != this &&
        (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control)) {
        g_dragOwner->keyReleaseEvent(event);
        return;
    }
    if (m_bDragging) {
        if (event->key() == Qt::Key_Shift) {
            m_bShiftDown = false;
            // Copy is the preference again without Shift. Over a target that offers just a move,
            // effect 1, the mode stays 1.
            m_nPreferredMode = 2;
            if (m_nDropEffect & 2) SetDragMode(2);
        } else if (event->key() == Qt::Key_Control) {
            m_bCtrlDown = false;
        }
    }
    QTreeWidget::keyReleaseEvent(event);
}
