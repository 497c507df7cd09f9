/*
 * Gives the bar its control id and paints a two-pixel edge along its bottom.
 */
#include "data_exchange/app/frame/dialog_bar.h"

#include <QPainter>

#include "platform/ui/control_id.h"

CDialogBar::CDialogBar(int template_id, QWidget* parent) : QWidget(parent) {
    platform::ui::WithId(this, template_id);
}

CDialogBar::~CDialogBar() = default;

void CDialogBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // At height 30, the dark line is row 28 and the light one row 29.
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, bottom, width() - 1, bottom);
}
