/*
 * Draws three tool bar icons, each by handing GridIcon a painting function. Move and Delete put a
 * coloured mark over a shared, shrunken sheet, while Update is built from its own shapes. Later
 * shapes cover earlier ones, so the sheet has to be drawn first.
 */
#include "data_exchange/app/frame/tool_bar_glyphs.h"

#include <QPainter>
#include <QPolygonF>

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace travan {

namespace {

const QColor kInk(20, 20, 20);
const QColor kArrow(30, 90, 180);
const QColor kAlert(200, 30, 30);

// The stock sheet, shrunk to the left two thirds of the grid.
void SmallSheet(QPainter& p) {
    // Save and restore keep the shrinking local, so callers go on drawing in full grid units.
    p.save();
    p.translate(-3, 4);
    // Scaling applies before the shift: x becomes 0.75x - 3, so 32 lands on 21.
    p.scale(0.75, 0.75);
    platform::ui::DrawSheet(p);
    p.restore();
}

}  // namespace

QIcon MoveGlyph() {
    return platform::ui::GridIcon([](QPainter& p) {
        SmallSheet(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kArrow);
        p.drawPolygon(
            QPolygonF({{18, 13}, {24, 13}, {24, 8}, {31, 16}, {24, 24}, {24, 19}, {18, 19}}));
    });
}

QIcon DeleteGlyph() {
    return platform::ui::GridIcon([](QPainter& p) {
        SmallSheet(p);
        p.setPen(QPen(kAlert, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(17, 15, 28, 26);
        p.drawLine(28, 15, 17, 26);
    });
}

QIcon UpdateGlyph() {
    return platform::ui::GridIcon([](QPainter& p) {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(240, 208, 64));
        p.drawRect(QRectF(4, 4, 11, 9));
        p.drawLine(QPointF(9, 13), QPointF(4, 29));
        p.drawLine(QPointF(10, 13), QPointF(10, 29));
        p.drawLine(QPointF(11, 13), QPointF(16, 29));
        p.setPen(Qt::NoPen);
        p.setBrush(kArrow);
        // The up arrow ends at y 15 and the down arrow starts at 17, leaving a gap.
        p.drawPolygon(QPolygonF({{24, 2}, {30, 10}, {18, 10}}));
        p.drawRect(QRectF(22, 10, 4, 5));
        p.drawPolygon(QPolygonF({{24, 30}, {30, 22}, {18, 22}}));
        p.drawRect(QRectF(22, 17, 4, 5));
    });
}

}  // namespace travan
