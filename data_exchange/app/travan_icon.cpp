#include "data_exchange/app/travan_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/ui/grid_icon.h"

namespace travan {

namespace {

// On the 32-unit grid.
void Draw(QPainter& p) {
    // The instrument: a tripod under a box with its telescope.
    p.setPen(QPen(QColor(90, 70, 40), 1.5));
    p.drawLine(QPointF(7, 17), QPointF(3, 29));
    p.drawLine(QPointF(7, 17), QPointF(7, 29));
    p.drawLine(QPointF(7, 17), QPointF(11, 29));
    p.setPen(QPen(QColor(40, 60, 40), 1));
    p.setBrush(QColor(230, 190, 40));
    p.drawRoundedRect(QRectF(2.5, 9.5, 9, 8), 1.5, 1.5);
    p.setBrush(QColor(60, 70, 80));
    p.drawRect(QRectF(4.5, 5.5, 5, 4));

    // The PC: a screen on its foot.
    p.setPen(QPen(QColor(40, 50, 70), 1));
    p.setBrush(QColor(220, 225, 235));
    p.drawRoundedRect(QRectF(17.5, 8.5, 13, 10), 1, 1);
    p.setBrush(QColor(70, 120, 180));
    p.drawRect(QRectF(19.5, 10.5, 9, 6));
    p.setBrush(QColor(160, 165, 175));
    p.drawRect(QRectF(21.5, 18.5, 5, 2));
    p.drawRect(QRectF(19.5, 20.5, 9, 1.5));

    // The transfer: arrows both ways between them.
    p.setPen(QPen(QColor(200, 60, 40), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(12.5, 23), QPointF(26, 23));
    p.drawLine(QPointF(23.5, 20.8), QPointF(26, 23));
    p.drawLine(QPointF(23.5, 25.2), QPointF(26, 23));
    p.drawLine(QPointF(14, 27.5), QPointF(27.5, 27.5));
    p.drawLine(QPointF(16.5, 25.3), QPointF(14, 27.5));
    p.drawLine(QPointF(16.5, 29.7), QPointF(14, 27.5));
}

}  // namespace

QIcon ProgramIcon() {
    return platform::ui::GridIcon(Draw);
}

}  // namespace travan
