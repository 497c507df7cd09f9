/*
 * Paints a push button by hand from the palette colours. The enter and leave events set hot_ and
 * ask for a repaint; paintEvent combines it with the down, checked, enabled and focus states,
 * drawing from the background up to the focus frame.
 */
#include "outside/flat_button/button_st.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

CButtonST::CButtonST(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover);
}

void CButtonST::enterEvent(QEnterEvent* event) {
    hot_ = true;
    update();
    QPushButton::enterEvent(event);
}

void CButtonST::leaveEvent(QEvent* event) {
    hot_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void CButtonST::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect r = rect();
    p.fillRect(r, pal.color(QPalette::Window));

    // A checked button looks the same as one held down.
    const bool pressed = isDown() || isChecked();
    if (isEnabled() && (pressed || hot_)) {
        const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
        // Swapping the two colours between the edge pairs turns the raised look into the sunken
        // one.
        p.setPen(pressed ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(pressed ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    QRect text = r;
    // The caption moves one pixel right and down with the press.
    if (pressed) text.translate(1, 1);
    p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, this->text());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Three pixels in on each side: an 80 by 24 button gets a 74 by 18 frame.
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}
