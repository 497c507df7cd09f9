/*
 * Shows the picture that follows the mouse in a drag as a QLabel over the top-level window of the
 * widget it is locked to. BeginImageDrag takes the picture from a list, ImageDragEnter sets the
 * lock window and makes the label, moves shift it, and EndImageDrag deletes it and clears the
 * state. They share the one state behind State(): ShowPicture brings its pixmap to the label,
 * Place its position and visibility. Begin has to come first, since entering or setting a cursor
 * image does nothing while no drag runs.
 */
#include "data_exchange/app/tree/image_drag.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

int CImageList::Add(const QPixmap& image) {
    images_.push_back(image.size() == size_
                          ? image
                          : image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(images_.size()) - 1;
}

// An index outside the list gives a null pixmap, which BeginImageDrag and SetDragCursorImage take
// as nothing to draw.
QPixmap CImageList::Image(int index) const {
    return index >= 0 && index < Count() ? images_[size_t(index)] : QPixmap();
}

namespace travan::tree {
namespace {

constexpr int kCursorSize = 32;

QPixmap Transparent(int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

struct ImageDragState {
    QPixmap image;     // the drag image
    QPixmap combined;  // with the cursor image over it
    QPoint hot_spot;
    QPointer<QWidget> lock;
    QPointer<QLabel> label;  // drawn over the lock window's top-level window
    QPoint point;
    bool shown = false;
    bool running = false;
};

// Made at first use, not at program start, because Qt wants its application object before a
// QPixmap.
ImageDragState& State() {
    static ImageDragState state;
    return state;
}

void Place() {
    ImageDragState& s = State();
    if (!s.label || !s.lock) return;
    // With the hot spot at (4, 6) and the mouse at (50, 40), the label's corner goes to (46, 34)
    // of the lock window, converted to its parent's coordinates.
    const QPoint at = s.lock->mapTo(s.label->parentWidget(), s.point - s.hot_spot);
    s.label->move(at);
    s.label->setVisible(s.shown);
    if (s.shown) s.label->raise();
}

void ShowPicture() {
    ImageDragState& s = State();
    if (!s.label) return;
    s.label->setPixmap(s.combined);
    s.label->resize(s.combined.size());
}

}  // namespace

QPixmap ArrowCursorImage() {
    QPixmap pixmap = Transparent(kCursorSize, kCursorSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    p.fillPath(arrow, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(arrow);
    return pixmap;
}

QPixmap CopySignImage() {
    // A small box with a plus below the arrow's point.
    QPixmap pixmap = Transparent(kCursorSize, kCursorSize);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(12, 18, 10, 10);
    p.drawLine(14, 23, 20, 23);
    p.drawLine(17, 20, 17, 26);
    return pixmap;
}

QPixmap NoDropCursorImage() {
    QPixmap pixmap = Transparent(kCursorSize, kCursorSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(QRectF(3, 3, 20, 20));
    p.drawLine(QPointF(6.5, 19.5), QPointF(19.5, 6.5));
    // White 2 wide over black 4 wide leaves a black edge of 1 on either side of each stroke.
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QRectF(3, 3, 20, 20));
    p.drawLine(QPointF(6.5, 19.5), QPointF(19.5, 6.5));
    return pixmap;
}

bool BeginImageDrag(const CImageList& list, int index, QPoint hot_spot) {
    ImageDragState& s = State();
    const QPixmap image = list.Image(index);
    if (image.isNull()) return false;
    s.image = image;
    s.combined = image;
    s.hot_spot = hot_spot;
    s.running = true;
    ShowPicture();
    return true;
}

void SetDragCursorImage(const CImageList& list, int index, QPoint hot_spot) {
    ImageDragState& s = State();
    const QPixmap cursor = list.Image(index);
    if (!s.running || cursor.isNull()) return;
    // Built from the plain drag image, so a new cursor image replaces the last one. The size holds
    // both: a 16 x 16 image with a 32 x 32 cursor at (8, 8) gives 40 x 40.
    QPixmap combined = Transparent(std::max(s.image.width(), cursor.width() + hot_spot.x()),
                                   std::max(s.image.height(), cursor.height() + hot_spot.y()));
    {
        QPainter p(&combined);
        p.drawPixmap(0, 0, s.image);
        p.drawPixmap(hot_spot, cursor);
    }
    s.combined = combined;
    ShowPicture();
}

void ImageDragEnter(QWidget* lock, QPoint point) {
    ImageDragState& s = State();
    if (!s.running || !lock) return;
    QWidget* top = lock->window();
    // Place maps into the label's parent, which must be an ancestor of the lock window, so another
    // top-level window needs a new label.
    if (!s.label || s.label->parentWidget() != top) {
        delete s.label.data();
        s.label = new QLabel(top);
        s.label->setAttribute(Qt::WA_TransparentForMouseEvents);
        s.label->setAttribute(Qt::WA_TranslucentBackground);
        s.label->setObjectName(QStringLiteral("drag image"));
    }
    s.lock = lock;
    s.point = point;
    s.shown = true;
    ShowPicture();
    Place();
}

void ImageDragMove(QPoint point) {
    State().point = point;
    Place();
}

void ImageDragLeave(QWidget* /*lock*/) {
    State().shown = false;
    Place();
}

void ImageDragShowNolock(bool show) {
    State().shown = show;
    Place();
}

void EndImageDrag() {
    ImageDragState& s = State();
    // Resetting a QPointer does not delete its widget, so the label goes before the state is
    // cleared.
    delete s.label.data();
    s = ImageDragState();
}

namespace {
bool g_cursorHidden = false;
}

void HideMouseCursor() {
    // Qt stacks override cursors, so a second hide would need a second restore.
    if (g_cursorHidden) return;  // one hide at most
    QApplication::setOverrideCursor(Qt::BlankCursor);
    g_cursorHidden = true;
}

void ShowMouseCursor() {
    if (!g_cursorHidden) return;
    QApplication::restoreOverrideCursor();
    g_cursorHidden = false;
}

bool MouseCursorHidden() {
    return g_cursorHidden;
}

bool ImageDragVisible() {
    const ImageDragState& s = State();
    return s.running && s.shown && s.label && !s.label->isHidden();
}

QImage ImageDragPicture() {
    return State().running ? State().combined.toImage() : QImage();
}

QPoint ImageDragPosition() {
    return State().point;
}

}  // namespace travan::tree
