/*
 * Paints the program's icon with plain painter calls. Later shapes cover earlier ones, so the
 * sheet comes first, then its lines, then the disc with the percent sign.
 */
#include "format_editor/app/rosmet_icon.h"

#include <QPainter>

#include "platform/ui/grid_icon.h"

namespace rosmet_app {

QIcon ProgramIcon() {
    // A sheet of output lines with a format mark over it.
    return platform::ui::GridIcon([](QPainter& p) {
        p.setPen(QPen(QColor(40, 50, 70), 1.5));
        p.setBrush(QColor(245, 245, 235));
        p.drawRect(QRectF(5, 3, 20, 26));
        p.setPen(QPen(QColor(60, 110, 170), 2));
        // y takes 9, 14, 19 and 24, four lines within the sheet's 3 to 29.
        for (int y = 9; y <= 24; y += 5) p.drawLine(QPointF(9, y), QPointF(21, y));
        p.setPen(QPen(QColor(200, 80, 30), 1));
        p.setBrush(QColor(230, 120, 40));
        p.drawEllipse(QRectF(17, 17, 13, 13));
        QFont font;
        font.setBold(true);
        font.setPixelSize(11);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(17, 17, 13, 13), Qt::AlignCenter, QStringLiteral("%"));
    });
}

}  // namespace rosmet_app
