#pragma once
// Image lists and the image drag of a drag in the tree panes: the picture that follows the
// mouse, drawn over the window it is locked to and combined with a cursor image. One image drag
// runs at a time in the process, as the mouse has one pointer.
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <vector>

class QWidget;

// A list of images of one size, with their masks (the pixmaps' alpha).
class CImageList {
public:
    explicit CImageList(QSize size) : size_(size) {}
    // The index of the added image, scaled to the list's size when it differs.
    int Add(const QPixmap& image);
    QPixmap Image(int index) const;
    int Count() const { return int(images_.size()); }
    QSize Size() const { return size_; }

private:
    QSize size_;
    std::vector<QPixmap> images_;
};

namespace travan::tree {

// The pictures of a drag: the arrow that the drag image carries, the copy sign and the no-drop
// sign, each 32 x 32 with its hot spot at the top left.
QPixmap ArrowCursorImage();
QPixmap CopySignImage();
QPixmap NoDropCursorImage();

// The image drag. Points are in coordinates of the lock window.
bool BeginImageDrag(const CImageList& list, int index, QPoint hot_spot);
// Combines a cursor image with the drag image (drawn over it at `hot_spot`).
void SetDragCursorImage(const CImageList& list, int index, QPoint hot_spot);
void ImageDragEnter(QWidget* lock, QPoint point);
void ImageDragMove(QPoint point);
void ImageDragLeave(QWidget* lock);
// Shows or hides the image without locking the window.
void ImageDragShowNolock(bool show);
void EndImageDrag();

// The mouse cursor during a drag: hidden while the drag image carries its own arrow.
void HideMouseCursor();
void ShowMouseCursor();
bool MouseCursorHidden();

// What the image drag shows now, for the tests and the renders.
bool ImageDragVisible();
QImage ImageDragPicture();
QPoint ImageDragPosition();  // in the lock window's coordinates

}  // namespace travan::tree
