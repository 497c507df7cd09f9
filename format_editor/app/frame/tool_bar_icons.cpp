/*
 * Paints each tool-bar glyph by handing GridIcon a function that draws in 32 by 32 coordinates.
 * The painting functions capture nothing, so they depend on no state that could change between
 * drawings.
 */
#include "format_editor/app/frame/tool_bar_icons.h"

#include <QPainter>

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace rosmet_frames {
namespace {

using platform::ui::GridIcon;

// The pixel size is in the painter's own units, so the letter scales with the grid. The font and
// pen stay set on the painter afterwards.
void Letter(QPainter& p, const QString& text, const QColor& color) {
    QFont font;
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

}  // namespace

QIcon PoolSaveIcon() {
    return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("\u2193P"), Qt::darkGreen); });
}

QIcon PoolLoadIcon() {
    return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("\u2191P"), Qt::darkBlue); });
}

QIcon FormatSettingsIcon() {
    return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("F"), Qt::darkRed); });
}

QIcon DefaultSettingsIcon() {
    return GridIcon([](QPainter& p) { Letter(p, QStringLiteral("D"), Qt::darkRed); });
}

// The page is drawn first because later painting covers earlier.
QIcon AttributeIcon() {
    return GridIcon([](QPainter& p) {
        platform::ui::DrawPage(p, QColor(255, 250, 210));
        Letter(p, QStringLiteral("i"), Qt::darkBlue);
    });
}

// Two diagonals from 8 to 24 leave a margin of 8 units, less the 2 that the round caps add.
QIcon CloseIcon() {
    return GridIcon([](QPainter& p) {
        p.setPen(QPen(Qt::darkRed, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
    });
}

}  // namespace rosmet_frames
