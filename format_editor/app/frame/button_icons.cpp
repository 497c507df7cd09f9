/*
 * Maps a command id to a small drawing made with QPainter calls. ButtonIcon picks a lambda by id
 * and hands it to GridIcon; the lambdas draw directly or combine the helpers for a page, text
 * lines and a letter. Later shapes cover earlier ones, so the order of calls inside a lambda is
 * part of the picture. Each helper sets the pen it needs and leaves it set on the painter.
 */
#include "format_editor/app/frame/button_icons.h"

#include <QPainterPath>

#include "platform/ui/grid_icon.h"

namespace rosmet_frames {
namespace {

// Draws a page from (7, 3) to (26, 29) whose top right corner is cut off between (20, 3) and (26,
// 9). The brush stays at the fill colour afterwards.
void Sheet(QPainter& p, const QColor& fill) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(fill);
    p.drawPath(page);
}

// Draws a line every 5 units with both ends included: from 10 to 25 gives lines at 10, 15, 20 and
// 25.
void Lines(QPainter& p, int from, int to) {
    p.setPen(QPen(QColor(40, 40, 140), 2));
    for (int y = from; y <= to; y += 5) p.drawLine(10, y, 23, y);
}

// Centres the text in the whole 32 by 32 grid. The size is set in pixels, not points, so it does
// not depend on the screen's resolution setting.
void Letter(QPainter& p, const QString& text, const QColor& color) {
    QFont font;
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

}  // namespace

QIcon ButtonIcon(int id) {
    using platform::ui::GridIcon;
    switch (id) {
        case 57600:  // new
            return GridIcon([](QPainter& p) { Sheet(p, Qt::white); });
        case 57601:  // open
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(230, 190, 80));
                p.drawRect(3, 10, 24, 17);
                p.setBrush(QColor(250, 220, 120));
                // The lighter front is drawn over the darker back and starts at 15, so the strip
                // of the back from 10 to 15 stays visible above it.
                p.drawPolygon(QPolygonF({{6, 15}, {30, 15}, {26, 27}, {3, 27}}));
            });
        case 57603:  // save
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(60, 80, 160));
                p.drawRect(4, 4, 24, 24);
                // The white brush serves both rectangles that follow, which lie on top of the blue
                // square.
                p.setBrush(Qt::white);
                p.drawRect(9, 4, 14, 9);
                p.drawRect(8, 18, 16, 10);
            });
        case 32788:  // output preview
            return GridIcon([](QPainter& p) {
                Sheet(p, Qt::white);
                Lines(p, 10, 25);
            });
        case 32795:  // string to the pool
            return GridIcon(
                [](QPainter& p) { Letter(p, QStringLiteral("\u2193P"), Qt::darkGreen); });
        case 32794:  // string from the pool
            return GridIcon(
                [](QPainter& p) { Letter(p, QStringLiteral("\u2191P"), Qt::darkBlue); });
        case 32809:  // format settings
            return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("F"), Qt::darkRed); });
        case 32808:  // default settings
            return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("D"), Qt::darkRed); });
        case 32823:  // properties
            return GridIcon([](QPainter& p) {
                Sheet(p, QColor(255, 250, 210));
                // The letter comes after the sheet, since the filled page would otherwise hide it.
                Letter(p, QStringLiteral("i"), Qt::darkBlue);
            });
        case 57664:  // about
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(255, 250, 170));
                p.drawEllipse(QRectF(4, 4, 24, 24));
                Letter(p, QStringLiteral("?"), Qt::black);
            });
        case 57602:  // close
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::darkRed, 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(8, 8, 24, 24);
                p.drawLine(24, 8, 8, 24);
            });
        case 57607:  // print
            return GridIcon([](QPainter& p) {
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(Qt::white);
                p.drawRect(9, 3, 14, 10);
                p.setBrush(QColor(170, 170, 170));
                // The grey body starts at 12 and overlaps the lower edge of the upper sheet, which
                // ends at 13, so that sheet seems to go into it. The lower sheet is drawn last and
                // lies over the body from 19 on.
                p.drawRect(3, 12, 26, 11);
                p.setBrush(Qt::white);
                p.drawRect(9, 19, 14, 10);
            });
        default:
            return {};
    }
}

}  // namespace rosmet_frames
