/*
 * Draws the program's icons with painter calls, each maker passing a drawing function to GridIcon.
 * The coordinates are laid out for a square of 32 by 32. The helpers leave their pen, brush and
 * font set on the painter, so a maker that draws on after one sets its own pen first, and later
 * shapes cover earlier ones.
 */
#include "pointlist_editor/app/frame/tool_bar_icons.h"

#include "platform/ui/grid_icon.h"
#include "platform/ui/stock_glyphs.h"

namespace ostrin_app {
namespace {

using platform::ui::GridIcon;

const QColor kText(40, 40, 140);

void Letters(QPainter& p, const QString& text, int pixels) {
    QFont font;
    font.setBold(true);
    font.setPixelSize(pixels);
    p.setFont(font);
    p.setPen(kText);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// A small table: the grid of points.
void Table(QPainter& p) {
    p.setPen(QPen(QColor(40, 50, 70), 1.5));
    p.setBrush(QColor(245, 245, 235));
    p.drawRect(QRectF(3, 5, 26, 22));
    p.setPen(QPen(QColor(60, 110, 170), 1.5));
    // The lines at y = 11, 17 and 23 cut the box, which runs from 5 to 27, into four rows.
    for (int y = 11; y <= 23; y += 6) p.drawLine(QPointF(3, y), QPointF(29, y));
    p.drawLine(QPointF(12, 5), QPointF(12, 27));
}

}  // namespace

QIcon ProgramIcon() {
    return GridIcon([](QPainter& p) {
        Table(p);
        p.setPen(QPen(QColor(200, 60, 30), 1));
        p.setBrush(QColor(220, 80, 40));
        p.drawEllipse(QRectF(18, 14, 8, 8));
    });
}

QIcon PreviewIcon() {
    // The page under a magnifying glass.
    return GridIcon([](QPainter& p) {
        platform::ui::DrawPage(p);
        p.setPen(QPen(kText, 2.5));
        // Without a brush the page stays visible through the lens.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 10, 10, 10));
        p.drawLine(QPointF(18, 19), QPointF(24, 25));
    });
}

QIcon SettingsIcon() {
    // The resolution the settings choose.
    return GridIcon([](QPainter& p) { Letters(p, QStringLiteral(".001"), 11); });
}

QIcon DataCheckIcon() {
    return GridIcon([](QPainter& p) {
        Table(p);
        p.setPen(QPen(QColor(30, 150, 40), 3));
        // The tick's two strokes meet at (19, 23); drawn before the table, they would be covered
        // by its fill.
        p.drawLine(QPointF(14, 17), QPointF(19, 23));
        p.drawLine(QPointF(19, 23), QPointF(28, 9));
    });
}

QIcon ColumnIcon() {
    return GridIcon([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(245, 245, 235));
        p.drawRect(4, 4, 24, 24);
        // Only the brush changes, so the middle third (x 12 to 20 of 4 to 28) keeps the black
        // outline.
        p.setBrush(QColor(60, 110, 170));
        p.drawRect(12, 4, 8, 24);
    });
}

}  // namespace ostrin_app
