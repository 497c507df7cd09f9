/*
 * Draws the program icon and the tool bar pictures with a QPainter, in shapes laid out on a 32 by
 * 32 square. Each picture is a small drawing function handed to GridIcon, and Sheet, Table and
 * Letters are shared building blocks. Later shapes cover earlier ones, so the order of the drawing
 * calls matters. The helpers leave their pen and brush set on the painter, so a caller sets its
 * own after calling them.
 */
#include "pointlist_editor/app/ostrin_icon.h"

#include <QPainterPath>

#include "platform/ui/grid_icon.h"

namespace ostrin_app {
namespace {

using platform::ui::GridIcon;

void Sheet(QPainter& p) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    // The slanted edge from (20, 3) to (26, 9) cuts off the top right corner of the page.
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(page);
}

// The size is in pixels of the 32-pixel square: a single "?" can take 22, while the four
// characters of ".001" need 11 to fit.
void Letters(QPainter& p, const QString& text, const QColor& color, int pixels = 18) {
    QFont font;
    font.setBold(true);
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// A small table: the grid of points.
void Table(QPainter& p) {
    p.setPen(QPen(QColor(40, 50, 70), 1.5));
    p.setBrush(QColor(245, 245, 235));
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setPen(QPen(QColor(60, 110, 170), 1.5));
    // Lines at y = 11, 17 and 23 split the frame, which runs from 5 to 27, into four rows; the
    // last is 4 high and the others 6.
    for (int y = 11; y <= 23; y += 6) p.drawLine(QPointF(3, y), QPointF(29, y));
    p.drawLine(QPointF(12, 5), QPointF(12, 27));
}

}  // namespace

QIcon ProgramIcon() {
    return GridIcon([](QPainter& p) {
        Table(p);
        // Set after Table, which leaves its own blue pen and pale brush behind; the dot is drawn
        // last to lie on top of the grid.
        p.setPen(QPen(QColor(200, 60, 30), 1));
        p.setBrush(QColor(220, 80, 40));
        p.drawEllipse(QRectF(18, 14, 8, 8));
    });
}

QIcon ButtonIcon(int id) {
    // The cases are command ids written as numbers, so a changed command id must be changed here
    // too.
    switch (id) {
        case 57600:  // new
            return GridIcon([](QPainter& p) { Sheet(p); });
        case 57601:  // open
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(230, 190, 80));
                p.drawRect(3, 10, 24, 17);
                p.setBrush(QColor(250, 220, 120));
                // The front flap shares the bottom left corner (3, 27) with the back and leans
                // right, which makes the folder look open.
                p.drawPolygon(QPolygonF({{6, 15}, {30, 15}, {26, 27}, {3, 27}}));
            });
        case 57604:  // save as
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(60, 80, 160));
                p.drawRect(4, 4, 24, 24);
                p.setBrush(Qt::white);
                p.drawRect(9, 4, 14, 9);
                p.drawRect(8, 18, 16, 10);
            });
        case 57609:  // preview
            return GridIcon([](QPainter& p) {
                Sheet(p);
                p.setPen(QPen(QColor(40, 40, 140), 2.5));
                // Sheet leaves a white brush set; without this line the lens would be filled.
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(9, 10, 10, 10));
                // The lens has its centre at (14, 15) and radius 5, so the handle starts just
                // outside its rim.
                p.drawLine(QPointF(18, 19), QPointF(24, 25));
            });
        case 57607:  // print
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(Qt::white);
                p.drawRect(9, 3, 14, 10);
                p.setBrush(QColor(150, 150, 150));
                p.drawRect(3, 12, 26, 12);
                p.setBrush(Qt::white);
                // Drawn after the grey body so that the printed page comes out over it; the body
                // in turn covers the lower edge of the sheet above.
                p.drawRect(9, 20, 14, 9);
            });
        case 57635:  // cut
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 2));
                p.setBrush(Qt::NoBrush);
                p.drawLine(10, 4, 20, 20);
                // The blades cross at about (16, 14), above the two rings.
                p.drawLine(22, 4, 12, 20);
                p.drawEllipse(QRectF(6, 19, 8, 8));
                p.drawEllipse(QRectF(18, 19, 8, 8));
            });
        case 57634:  // copy
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(Qt::white);
                p.drawRect(4, 4, 15, 18);
                // The white fill hides the corner of the first sheet, so the two read as a stack.
                p.drawRect(13, 10, 15, 18);
            });
        case 57637:  // paste
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(200, 160, 90));
                p.drawRect(4, 6, 18, 22);
                p.setBrush(Qt::white);
                p.drawRect(13, 12, 15, 17);
            });
        case 32776:  // settings
            return GridIcon(
                [](QPainter& p) { Letters(p, QStringLiteral(".001"), QColor(40, 40, 140), 11); });
        case 32779:  // data check
            return GridIcon([](QPainter& p) {
                Table(p);
                // Must follow Table, whose thin blue pen would otherwise draw the tick.
                p.setPen(QPen(QColor(30, 150, 40), 3));
                p.drawLine(QPointF(14, 17), QPointF(19, 23));
                p.drawLine(QPointF(19, 23), QPointF(28, 9));
            });
        case 32786:  // column
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(245, 245, 235));
                p.drawRect(4, 4, 24, 24);
                p.setBrush(QColor(60, 110, 170));
                p.drawRect(12, 4, 8, 24);
            });
        case 57664:  // about
            return GridIcon(
                [](QPainter& p) { Letters(p, QStringLiteral("?"), QColor(40, 40, 140), 22); });
        default:
            // An unknown id yields a null QIcon, which callers can test with isNull().
            return {};
    }
}

}  // namespace ostrin_app
