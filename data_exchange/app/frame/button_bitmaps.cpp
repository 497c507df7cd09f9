#include "data_exchange/app/frame/button_bitmaps.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace travan {

namespace {

enum Cell { kNormal, kPressed, kHover, kDisabled };

// The colours of one cell; the disabled cell draws every glyph in greys. The face, its light
// and its shadow of the normal and the disabled cell are the desktop's button colours, as a
// bitmap loaded with the 3D colours mapped shows them.
struct Palette {
    QColor face, light, shadow, ink, accent, alert, body;
};

Palette CellPalette(Cell cell, const QPalette& desktop) {
    const QColor ink(0x10, 0x10, 0x10), blue(0x1e, 0x5a, 0xb4), red(0xc8, 0x1e, 0x1e),
        yellow(0xf0, 0xd0, 0x40), white(0xff, 0xff, 0xff);
    const QColor face = desktop.color(QPalette::Button), light = desktop.color(QPalette::Light),
                 shadow = desktop.color(QPalette::Dark);
    switch (cell) {
        case kPressed:  // light and shadow swap: the face looks sunken
            return {QColor(0xc8, 0xd4, 0xe6), shadow, light, ink, blue, red, yellow};
        case kHover:
            return {QColor(0xe4, 0xee, 0xfb),
                    white,
                    QColor(0x4a, 0x7c, 0xc8),
                    ink,
                    QColor(0x2a, 0x78, 0xe4),
                    red,
                    yellow};
        case kDisabled: {
            const QColor grey(0xa8, 0xa8, 0xa8);
            return {face, light, shadow, grey, QColor(0xb8, 0xb8, 0xb8), grey, face};
        }
        case kNormal:
            break;
    }
    return {face, light, shadow, ink, blue, red, yellow};
}

void DrawFace(QPainter& p, const Palette& c) {
    const int s = kButtonCellSize;
    p.fillRect(0, 0, s, s, c.face);
    p.setPen(c.light);
    p.drawLine(0, 0, s - 1, 0);
    p.drawLine(0, 0, 0, s - 1);
    p.setPen(c.shadow);
    p.drawLine(0, s - 1, s - 1, s - 1);
    p.drawLine(s - 1, 0, s - 1, s - 1);
}

// A sheet of paper with a folded corner, its top left at (x, y).
void DrawPage(QPainter& p, const Palette& c, int x, int y) {
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + 6, y);
    page.lineTo(x + 9, y + 3);
    page.lineTo(x + 9, y + 12);
    page.lineTo(x, y + 12);
    page.closeSubpath();
    p.setPen(QPen(c.ink, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(x + 6, y, x + 6, y + 3);
    p.drawLine(x + 6, y + 3, x + 9, y + 3);
    p.drawLine(x + 2, y + 6, x + 7, y + 6);
    p.drawLine(x + 2, y + 9, x + 7, y + 9);
}

void DrawArrowRight(QPainter& p, const Palette& c, int x, int y) {
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRect(x, y + 2, 5, 3);
    const QPoint head[] = {{x + 5, y - 1}, {x + 9, y + 3}, {x + 5, y + 7}};
    p.drawPolygon(head, 3);
}

void DrawMove(QPainter& p, const Palette& c) {
    DrawPage(p, c, 3, 5);
    DrawArrowRight(p, c, 12, 8);
}

void DrawCopy(QPainter& p, const Palette& c) {
    DrawPage(p, c, 4, 3);
    DrawPage(p, c, 10, 9);
}

void DrawDelete(QPainter& p, const Palette& c) {
    DrawPage(p, c, 4, 4);
    p.setPen(QPen(c.alert, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(12, 11, 19, 18);
    p.drawLine(19, 11, 12, 18);
}

void DrawUpdate(QPainter& p, const Palette& c) {
    // An instrument on its stand with the two arrows of an exchange.
    p.setPen(QPen(c.ink, 1));
    p.setBrush(c.body);
    p.drawRect(4, 4, 7, 6);
    p.drawLine(7, 10, 4, 19);
    p.drawLine(8, 10, 8, 19);
    p.drawLine(9, 10, 12, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    const QPoint up[] = {{17, 3}, {21, 8}, {13, 8}};
    p.drawPolygon(up, 3);
    p.drawRect(16, 8, 3, 4);
    const QPoint down[] = {{17, 20}, {21, 15}, {13, 15}};
    p.drawPolygon(down, 3);
    p.drawRect(16, 11, 3, 4);
}

using Glyph = void (*)(QPainter&, const Palette&);

Glyph GlyphOf(int id) {
    switch (id) {
        case IDB_MOVE:
            return DrawMove;
        case IDB_COPY:
            return DrawCopy;
        case IDB_DELETE:
            return DrawDelete;
        case IDB_UPDATE:
            return DrawUpdate;
        default:
            return nullptr;
    }
}

}  // namespace

QPixmap LoadButtonBitmap(int id) {
    const Glyph glyph = GlyphOf(id);
    if (!glyph) return {};
    QPixmap bitmap(kButtonCellSize * kButtonCells, kButtonCellSize);
    bitmap.fill(Qt::transparent);
    QPainter p(&bitmap);
    const QPalette desktop = QApplication::palette();
    for (int cell = 0; cell < kButtonCells; ++cell) {
        p.save();
        p.translate(cell * kButtonCellSize, 0);
        const Palette palette = CellPalette(Cell(cell), desktop);
        p.setRenderHint(QPainter::Antialiasing, false);
        DrawFace(p, palette);
        if (cell == kPressed) p.translate(1, 1);  // the glyph sinks with the face
        p.setRenderHint(QPainter::Antialiasing, true);
        glyph(p, palette);
        p.restore();
    }
    return bitmap;
}

}  // namespace travan
