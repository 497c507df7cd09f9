/*
 * Paints the 110 by 260 pixel picture of the wizard pages in code, anew on each call, so no image
 * file has to be loaded; as it makes a QPixmap, the Qt application object must exist first.
 */
#include "upload/app/wizard/wizard_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ulmar {

QPixmap WizardPicture() {
    QPixmap pixmap(110, 260);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0, QColor(30, 70, 150));
    sky.setColorAt(1, QColor(150, 190, 235));
    // The sky has to come first: a new QPixmap starts with undefined contents, and this fill
    // covers all of it.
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
    // The boxes start at x 40, 51 and 62, each 8 wide with a gap of 3, so the row is centred on 55
    // like the instrument.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(40 + i * 11, 22, 8, 10));
    return pixmap;
}

}  // namespace ulmar
