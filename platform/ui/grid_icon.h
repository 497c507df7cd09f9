#pragma once
// A program's icon drawn in code: one drawing on a 32-unit grid, scaled to each of the sizes
// the window system picks from (header only).
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace platform::ui {

// `draw(painter)` paints on the 32-unit grid, over a transparent square of `size` pixels.
template <typename Draw>
QPixmap DrawOnGrid(int size, Draw draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return pixmap;
}

// The drawing at 16, 32 and 48 pixels.
template <typename Draw>
QIcon GridIcon(Draw draw) {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(DrawOnGrid(size, draw));
    return icon;
}

}  // namespace platform::ui
