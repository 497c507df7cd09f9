/*
 * Paints the program icon and the tool bar glyphs in the coordinates of a 32-unit grid.
 * DrawAlignment serves twice, over a rounded tile in the program icon and alone on the alignment
 * button, so a change to it alters both.
 */
#include "alignment_editor/app/dorvek_icon.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/grid_icon.h"

namespace dorvek::ui {
namespace {

using platform::ui::DrawOnGrid;

// A road bending between two straights, its main points marked, on the 32-unit grid.
void DrawAlignment(QPainter& p) {
    QPainterPath road;
    road.moveTo(4, 26);
    road.lineTo(12, 26);
    // Each control point has the height of its end point, so the bend leaves and arrives
    // horizontally and joins the straight without a kink.
    road.cubicTo(20, 26, 20, 6, 28, 6);
    p.setPen(QPen(QColor(40, 90, 170), 3.2));
    p.drawPath(road);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    for (QPointF c : {QPointF(12, 26), QPointF(28, 6)}) p.drawEllipse(c, 2, 2);
}

}  // namespace

QIcon ProgramIcon() {
    return platform::ui::GridIcon([](QPainter& p) {
        p.setBrush(QColor(235, 240, 225));
        p.setPen(QPen(QColor(90, 110, 60), 1.5));
        // The inset leaves room for the pen: half of its 1.5 width reaches outwards, to 0.75 units
        // from the edge.
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
        DrawAlignment(p);
    });
}

QIcon CommunicationGlyph() {
    return QIcon(DrawOnGrid(16, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(250, 200, 60));
        p.drawRect(QRectF(17, 5, 12, 22));
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.drawLine(QPointF(2, 16), QPointF(16, 16));
        p.drawLine(QPointF(2, 10), QPointF(2, 22));
    }));
}

QIcon AlignmentGlyph() {
    return QIcon(DrawOnGrid(16, DrawAlignment));
}

QIcon AboutGlyph() {
    return QIcon(DrawOnGrid(16, [](QPainter& p) {
        p.setPen(QPen(QColor(20, 60, 160), 2));
        p.setBrush(QColor(220, 230, 250));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font = p.font();
        font.setBold(true);
        // A pixel size follows the painter's coordinates, whereas a point size would also depend
        // on the device's resolution.
        font.setPixelSize(22);
        p.setFont(font);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    }));
}

}  // namespace dorvek::ui
