#include "alignment_editor/app/dorvek_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dorvek::ui {
namespace {

QPixmap Canvas(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A road bending between two straights, its main points marked.
void DrawAlignment(QPainter& p, double s) {
    QPainterPath road;
    road.moveTo(2 * s, 13 * s);
    road.lineTo(6 * s, 13 * s);
    road.cubicTo(10 * s, 13 * s, 10 * s, 3 * s, 14 * s, 3 * s);
    p.setPen(QPen(QColor(40, 90, 170), 1.6 * s));
    p.drawPath(road);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    for (QPointF c : {QPointF(6 * s, 13 * s), QPointF(14 * s, 3 * s)}) p.drawEllipse(c, s, s);
}

}  // namespace

QIcon ProgramIcon() {
    QPixmap pixmap = Canvas(32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(235, 240, 225));
    p.setPen(QPen(QColor(90, 110, 60), 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
    DrawAlignment(p, 2.0);
    return QIcon(pixmap);
}

QIcon CommandIcon(int command) {
    QPixmap pixmap = Canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (command) {
        case 32775: {  // the instrument and its cable
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(250, 200, 60));
            p.drawRect(QRectF(8.5, 2.5, 6, 11));
            p.setPen(QPen(QColor(40, 40, 40), 1.5));
            p.drawLine(QPointF(1, 8), QPointF(8, 8));
            p.drawLine(QPointF(1, 5), QPointF(1, 11));
            break;
        }
        case 32773:
            DrawAlignment(p, 1.0);
            break;
        default: {  // about
            p.setPen(QPen(QColor(20, 60, 160), 1));
            p.setBrush(QColor(220, 230, 250));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(11);
            p.setFont(font);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        }
    }
    return QIcon(pixmap);
}

}  // namespace dorvek::ui
