/*
 * Paints the suite's icons from plain shapes placed on a 32-unit grid. The makers in stock pass a
 * drawing function to GridIcon, and the page, sheet and folder drawings are shared functions that
 * other glyphs can call too. Shapes go from back to front, each filled one covering what lies
 * under it. The drawings set the painter's pen and brush and do not restore them, so a caller that
 * draws on must set its own.
 */
#include "platform/ui/stock_glyphs.h"

#include <QPainterPath>
#include <QPolygonF>

#include "platform/ui/grid_icon.h"

namespace platform::ui {

namespace {

const QColor kInk(20, 20, 20);
const QColor kText(40, 40, 140);
const QColor kFolderBack(230, 190, 80);
const QColor kFolderFront(250, 220, 120);
const QColor kHighlightInk(20, 60, 160);
const QColor kHighlightFront(255, 236, 140);

QPen Ink(double width = 1.5) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A folder, with its highlighted form as the selected mode.
QIcon FolderIcon(bool open) {
    QIcon icon = GridIcon([open](QPainter& p) { DrawFolder(p, open); });
    // The highlighted form is added for the selected mode alone; the other modes come from the
    // plain drawing.
    for (int size : {16, 32, 48})
        icon.addPixmap(DrawOnGrid(size, [open](QPainter& p) { DrawFolder(p, open, true); }),
                       QIcon::Selected);
    return icon;
}

}  // namespace

void DrawPage(QPainter& p, const QColor& fill) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(Ink());
    p.setBrush(fill);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    // The two inner edges of the fold, meeting at (20, 9) and joining the ends of the page's
    // slanted edge.
    p.drawPolyline(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
}

void DrawSheet(QPainter& p) {
    DrawPage(p);
    p.setPen(QPen(kText, 2));
    // Three lines, at 14, 19 and 24: below the fold, which ends at 9, and inside the page's sides
    // at 7 and 26.
    for (int y = 14; y <= 24; y += 5) p.drawLine(10, y, 23, y);
}

void DrawFolder(QPainter& p, bool open, bool highlighted) {
    const QColor front = highlighted ? kHighlightFront : kFolderFront;
    QPen pen = Ink();
    if (highlighted) pen.setColor(kHighlightInk);
    p.setPen(pen);
    // darker(110) divides the brightness by 1.1, which keeps the back apart from a front of the
    // same base colour.
    p.setBrush(highlighted ? kHighlightFront.darker(110) : kFolderBack);
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(27, 11);
    back.lineTo(27, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(front);
    if (open) {
        // The open front keeps the bottom edge from 3 to 27 and shifts its top edge 4 units right,
        // to 7 and 31, so it seems to lean forward.
        p.drawPolygon(QPolygonF({{7, 16}, {31, 16}, {27, 27}, {3, 27}}));
    } else {
        p.drawRect(QRectF(3, 14, 24, 13));
    }
}

namespace stock {

QIcon New() {
    return GridIcon([](QPainter& p) { DrawPage(p); });
}

QIcon Open() {
    return GridIcon([](QPainter& p) { DrawFolder(p, true); });
}

QIcon Save() {
    return GridIcon([](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(QColor(60, 80, 160));
        p.drawRect(4, 4, 24, 24);
        p.setBrush(Qt::white);
        p.drawRect(9, 4, 14, 9);
        p.drawRect(8, 18, 16, 10);
    });
}

QIcon Print() {
    return GridIcon([](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(Qt::white);
        p.drawRect(9, 3, 14, 10);
        p.setBrush(QColor(160, 160, 160));
        // Covers the foot of the upper sheet, which ends at 13; the lower sheet is drawn later and
        // hangs out below the body's edge at 23.
        p.drawRect(3, 12, 26, 11);
        p.setBrush(Qt::white);
        p.drawRect(9, 19, 14, 10);
    });
}

QIcon Cut() {
    return GridIcon([](QPainter& p) {
        p.setPen(Ink(2));
        p.setBrush(Qt::NoBrush);
        // The blades mirror each other about x = 16, and each ends at the ring on the opposite
        // side.
        p.drawLine(10, 4, 20, 20);
        p.drawLine(22, 4, 12, 20);
        p.drawEllipse(QRectF(6, 19, 8, 8));
        p.drawEllipse(QRectF(18, 19, 8, 8));
    });
}

QIcon Copy() {
    return GridIcon([](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(Qt::white);
        p.drawRect(4, 4, 15, 18);
        // Drawn second and shifted by (9, 6), so it hides the lower right part of the first sheet.
        p.drawRect(13, 10, 15, 18);
    });
}

QIcon Paste() {
    return GridIcon([](QPainter& p) {
        p.setPen(Ink());
        p.setBrush(QColor(200, 160, 90));
        p.drawRect(4, 6, 18, 22);
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(9, 3, 8, 5);
        p.setBrush(Qt::white);
        p.drawRect(13, 12, 15, 17);
    });
}

QIcon Folder() {
    return FolderIcon(false);
}

QIcon OpenFolder() {
    return FolderIcon(true);
}

QIcon Sheet() {
    return GridIcon([](QPainter& p) { DrawSheet(p); });
}

QIcon About() {
    return GridIcon([](QPainter& p) {
        p.setPen(QPen(kText, 2));
        p.setBrush(QColor(225, 235, 255));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font;
        // A pixel size is taken in the painter's own units, so the mark keeps its proportion to
        // the 26-unit circle whatever the screen's resolution.
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    });
}

}  // namespace stock

}  // namespace platform::ui
