#include "level_report/app/lunmark_icon.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ui/grid_icon.h"

namespace lunmark {

namespace {

// On the 32-unit grid: a levelling staff and a level line.
void Draw(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 250, 240));
    p.drawRect(QRectF(20.5, 2.5, 7, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    for (int y = 4; y < 28; y += 6) p.drawRect(QRectF(21, y, 6, 3));

    // The line of sight from the level to the staff.
    p.setPen(QPen(QColor(40, 90, 170), 1.8, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 14), QPointF(20, 14));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 190, 40));
    p.drawRoundedRect(QRectF(2.5, 11.5, 7, 5), 1, 1);
    p.drawLine(QPointF(6, 17), QPointF(2, 29));
    p.drawLine(QPointF(6, 17), QPointF(6, 29));
    p.drawLine(QPointF(6, 17), QPointF(10, 29));
}

}  // namespace

QIcon ProgramIcon() {
    return platform::ui::GridIcon(Draw);
}

}  // namespace lunmark
