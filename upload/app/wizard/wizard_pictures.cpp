#include "upload/app/wizard/wizard_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ulmar {
namespace {

QPixmap Folder(bool open, bool highlighted) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = highlighted ? QColor(255, 236, 140) : QColor(232, 190, 70);
    const QColor ink = highlighted ? QColor(20, 60, 160) : QColor(120, 80, 20);
    p.setPen(QPen(ink, 1.0));
    p.setBrush(body.darker(110));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(body);
    if (open) {
        QPainterPath front;
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.lineTo(1.5, 13.5);
        front.closeSubpath();
        p.drawPath(front);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
    return pixmap;
}

}  // namespace

QPixmap WizardPicture() {
    QPixmap pixmap(110, 260);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(30, 70, 150));
    sky.setColorAt(1, QColor(150, 190, 235));
    p.fillRect(pixmap.rect(), sky);
    // An instrument on its tripod with software going up into it.
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(55, 170), QPointF(30, 240));
    p.drawLine(QPointF(55, 170), QPointF(80, 240));
    p.drawLine(QPointF(55, 170), QPointF(55, 242));
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(250, 210, 70));
    p.drawRoundedRect(QRectF(38, 130, 34, 38), 4, 4);
    p.drawRect(QRectF(47, 118, 16, 12));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(44, 140, 22, 14));
    p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(55, 100), QPointF(55, 40));
    QPainterPath head;
    head.moveTo(55, 104);
    head.lineTo(44, 88);
    head.lineTo(66, 88);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(head);
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(40 + i * 11, 22, 8, 10));
    return pixmap;
}

QIcon FolderIcon(bool open) {
    QIcon icon;
    icon.addPixmap(Folder(open, false), QIcon::Normal);
    icon.addPixmap(Folder(open, true), QIcon::Selected);
    return icon;
}

}  // namespace ulmar
