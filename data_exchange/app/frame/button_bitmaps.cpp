#include "data_exchange/app/frame/button_bitmaps.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace travan {

namespace {

enum Cell { kNormal, kPressed, kHover, kDisabled };

constexpr int kGlyphSize = 16;

// The face of one cell and its light and shadow edges. The normal and the disabled cell take
// the desktop's button colours, as a bitmap loaded with the 3D colours mapped shows them; the
// pressed face looks sunken (light and shadow swap), the hovered one lit.
struct Face {
    QColor face, light, shadow;
};

Face FaceOf(Cell cell, const QPalette& desktop) {
    const QColor face = desktop.color(QPalette::Button), light = desktop.color(QPalette::Light),
                 shadow = desktop.color(QPalette::Dark);
    switch (cell) {
        case kPressed:
            return {QColor(0xc8, 0xd4, 0xe6), shadow, light};
        case kHover:
            return {QColor(0xe4, 0xee, 0xfb), QColor(0xff, 0xff, 0xff), QColor(0x4a, 0x7c, 0xc8)};
        case kNormal:
        case kDisabled:
            break;
    }
    return {face, light, shadow};
}

void DrawFace(QPainter& p, const Face& c) {
    const int s = kButtonCellSize;
    p.fillRect(0, 0, s, s, c.face);
    p.setPen(c.light);
    p.drawLine(0, 0, s - 1, 0);
    p.drawLine(0, 0, 0, s - 1);
    p.setPen(c.shadow);
    p.drawLine(0, s - 1, s - 1, s - 1);
    p.drawLine(s - 1, 0, s - 1, s - 1);
}

}  // namespace

QPixmap LoadButtonBitmap(const QIcon& glyph) {
    if (glyph.isNull()) return {};
    QPixmap bitmap(kButtonCellSize * kButtonCells, kButtonCellSize);
    bitmap.fill(Qt::transparent);
    QPainter p(&bitmap);
    const QPalette desktop = QApplication::palette();
    const int margin = (kButtonCellSize - kGlyphSize) / 2;
    for (int cell = 0; cell < kButtonCells; ++cell) {
        p.save();
        p.translate(cell * kButtonCellSize, 0);
        DrawFace(p, FaceOf(Cell(cell), desktop));
        const int sink = cell == kPressed ? 1 : 0;  // the glyph sinks with the face
        const QIcon::Mode mode = cell == kDisabled ? QIcon::Disabled
                                 : cell == kHover  ? QIcon::Active
                                                   : QIcon::Normal;
        p.drawPixmap(margin + sink, margin + sink, glyph.pixmap(kGlyphSize, kGlyphSize, mode));
        p.restore();
    }
    return bitmap;
}

}  // namespace travan
