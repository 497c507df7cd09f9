/*
 * Paints the program's icons in code, with no image files. Each tool-bar maker passes a glyph
 * function to IconOf, which has Render run it once at single and once at double size, so glyphs
 * use only 16 by 15 grid coordinates. The helpers Instrument, Arrow, Sheet and Cross draw shared
 * parts at a given position; later strokes cover earlier ones, so their order matters. ProgramIcon
 * and DeleteIcon use square grids of their own. As pixmaps are made, these functions must run
 * after the application object exists.
 */
#include "upload/app/frame/tool_bar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace ulmar {
namespace {

using Glyph = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 200);
const QColor kRed(200, 30, 30);
const QColor kGreen(20, 140, 60);
const QColor kBody(250, 210, 70);

// A glyph drawn in the 16 by 15 grid at `scale`.
QPixmap Render(const Glyph& glyph, int scale) {
    // Scale 1 gives 16 by 15 pixels, scale 2 gives 32 by 30.
    QPixmap pixmap(kToolBarButtonSize * scale);
    // A new QPixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    glyph(p);
    return pixmap;
}

// Qt picks the pixmap that suits the requested size and screen density, so the double one is
// painted sharp instead of being enlarged.
QIcon IconOf(const Glyph& glyph) {
    QIcon icon;
    icon.addPixmap(Render(glyph, 1));
    icon.addPixmap(Render(glyph, 2));
    return icon;
}

// The width is in grid units and grows with the painter's scale: 1.2 becomes 2.4 pixels at scale
// 2. Round caps reach half a width past each end point.
QPen Pen(const QColor& color, double width = 1.2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The instrument: a small body with its telescope, seen from the side.
void Instrument(QPainter& p, double x, double y) {
    // The figure fills a box 6 wide and 7 high from (x, y). Its pen and brush stay set on return,
    // so a caller sets its own before drawing on.
    p.setPen(Pen(kInk, 1.0));
    p.setBrush(kBody);
    p.drawRect(QRectF(x, y + 2, 6, 5));
    p.drawRect(QRectF(x + 1.5, y, 3, 2));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
    p.setPen(Pen(color, 1.6));
    p.drawLine(from, to);
    // d is the unit direction and n its perpendicular. The floor of 1.0 avoids dividing by zero
    // when both points coincide; an arrow shorter than one unit gets a smaller head. From (13, 7)
    // to (13, 1.5), d is (0, -1) and n is (1, 0): the tip lies at (13, 0.5), the back corners at
    // (15.5, 4.5) and (10.5, 4.5).
    const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 1.0);
    head.lineTo(to - d * 3.0 + n * 2.5);
    head.lineTo(to - d * 3.0 - n * 2.5);
    head.closeSubpath();
    // The head is filled without an outline, which would enlarge it. The painter is left with no
    // pen, so the next stroke must set one.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
}

// A sheet of text, 8 by 11 units with its top left at (x, y): the stock sheet scaled down.
void Sheet(QPainter& p, double x, double y) {
    // Saved and restored so that the shift and scale do not affect what the glyph draws next.
    p.save();
    constexpr double kScale = 11.0 / 26.0;  // the stock page is 26 units high
    // Moves the stock page's corner, at (7, 3) in its own units, onto (x, y).
    p.translate(x - 7 * kScale, y - 3 * kScale);
    p.scale(kScale, kScale);
    platform::ui::DrawSheet(p);
    p.restore();
}

void Cross(QPainter& p, double x, double y) {
    p.setPen(Pen(kRed, 1.8));
    p.drawLine(QPointF(x, y), QPointF(x + 5, y + 5));
    p.drawLine(QPointF(x + 5, y), QPointF(x, y + 5));
}

}  // namespace

// Transfer files: a file goes to the instrument.
QIcon TransferFilesIcon() {
    return IconOf([](QPainter& p) {
        Sheet(p, 0.5, 0.5);
        Arrow(p, QPointF(8.5, 2.5), QPointF(12.2, 5.8), kBlue);
        Instrument(p, 9.5, 7.5);
    });
}

// View what the instrument holds: a magnifier over it.
QIcon ViewApplicationIcon() {
    return IconOf([](QPainter& p) {
        Instrument(p, 1, 1);
        p.setPen(Pen(kInk, 1.6));
        // The lens is partly transparent and drawn after the instrument, which therefore shows
        // through it.
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QRectF(6, 4.5, 6, 6));
        p.drawLine(QPointF(11.2, 9.7), QPointF(14.5, 13.5));
    });
}

// Delete an application: a crossed-out program file.
QIcon DeleteApplicationIcon() {
    return IconOf([](QPainter& p) {
        Sheet(p, 1, 1);
        Cross(p, 9.5, 8.5);
    });
}

// Delete a system language: a crossed-out letter.
QIcon DeleteSystemLanguageIcon() {
    return IconOf([](QPainter& p) {
        QFont font;
        // A pixel size follows the painter's scale like the other shapes, while a point size would
        // also depend on the screen's resolution.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kBlue);
        p.drawText(QRectF(0, 0, 10, 12), Qt::AlignCenter, QStringLiteral("A"));
        Cross(p, 9.5, 8.5);
    });
}

// Memory: a chip with its pins.
QIcon MemoryManagementIcon() {
    return IconOf([](QPainter& p) {
        p.setPen(Pen(kInk, 1.0));
        for (int i = 0; i < 4; ++i) {
            // The pins stand at x = 4.5, 7, 9.5 and 12, within the body's span of 3 to 13; the
            // body is drawn after them and covers their inner ends.
            const double x = 4.5 + i * 2.5;
            p.drawLine(QPointF(x, 1), QPointF(x, 3));
            p.drawLine(QPointF(x, 12), QPointF(x, 14));
        }
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(QRectF(3, 3, 10, 9));
        p.setPen(Pen(kGreen, 1.4));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 5.5));
    });
}

// Offline: the instrument's cable cut.
QIcon OfflineModeIcon() {
    return IconOf([](QPainter& p) {
        Instrument(p, 0.5, 3);
        p.setPen(Pen(kInk, 1.4));
        p.drawLine(QPointF(7, 7.5), QPointF(9, 7.5));
        // The cable stops at 9 and resumes at 12; the red stroke from 9.5 to 11.5 fills that gap.
        p.drawLine(QPointF(12, 7.5), QPointF(15, 7.5));
        p.setPen(Pen(kRed, 1.4));
        p.drawLine(QPointF(9.5, 5), QPointF(11.5, 10));
    });
}

// Port settings: a plug on its cable.
QIcon PortSettingsIcon() {
    return IconOf([](QPainter& p) {
        p.setPen(Pen(kInk, 1.0));
        p.setBrush(QColor(150, 150, 160));
        QPainterPath plug;
        plug.moveTo(2, 3);
        plug.lineTo(12, 3);
        plug.lineTo(10.5, 9);
        plug.lineTo(3.5, 9);
        plug.closeSubpath();
        p.drawPath(plug);
        p.setBrush(kInk);
        // The contacts sit at x = 4.5, 7 and 9.5, and the cable leaves below the middle one.
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(4.5 + i * 2.5, 5.5), 0.7, 0.7);
        p.setPen(Pen(kBlue, 1.6));
        p.drawLine(QPointF(7, 9), QPointF(7, 12));
        p.drawLine(QPointF(7, 12), QPointF(14, 12));
    });
}

// About: a question mark in a circle.
QIcon AboutIcon() {
    return IconOf([](QPainter& p) {
        p.setPen(Pen(kBlue, 1.2));
        p.setBrush(QColor(225, 238, 255));
        p.drawEllipse(QRectF(1.5, 1, 13, 13));
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        // The text takes the circle's blue pen and is centred in the same rectangle.
        p.drawText(QRectF(1.5, 1, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QIcon ProgramIcon() {
    QIcon icon;
    // Window icons are square, so IconOf with its 16 by 15 grid does not serve here; the 16-unit
    // grid is scaled by 1, 2 and 3.
    for (const int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Pen(kInk, 1.0));
        p.drawLine(QPointF(8, 8), QPointF(3, 15));  // the tripod
        p.drawLine(QPointF(8, 8), QPointF(8, 15));
        p.drawLine(QPointF(8, 8), QPointF(13, 15));
        // Drawn after the tripod, so the body covers the point (8, 8) where the legs meet.
        Instrument(p, 5, 2);
        Arrow(p, QPointF(13, 7), QPointF(13, 1.5), kBlue);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap DeleteIcon() {
    // Coordinates here are on a 32-unit grid, so the tool-bar helpers, sized for 16 by 15, are not
    // used.
    return platform::ui::DrawOnGrid(32, [](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 17, 24));
        p.setPen(QPen(kRed, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 14), QPointF(28, 28));
        p.drawLine(QPointF(28, 14), QPointF(15, 28));
    });
}

}  // namespace ulmar
