/*
 * Implements a push button whose whole face is one cell of a horizontal bitmap strip. SetBitmap
 * measures the strip, mouse events and outside callers switch the hover flag, and each paint picks
 * the cell from the button's state at that moment. Until a bitmap is set, nothing is painted.
 */
#include "data_exchange/app/frame/tool_tip_button.h"

#include <QPainter>

#include "data_exchange/app/frame/button_bitmaps.h"
#include "platform/ui/qt_text.h"

CToolTipButton::CToolTipButton(QWidget* parent) : QPushButton(parent) {}

CToolTipButton::~CToolTipButton() = default;

void CToolTipButton::SetToolTipText(const char* text) {
    if (!text) return;
    setToolTip(platform::ui::FromUtf8(text));
}

CToolTipRessourceButton::CToolTipRessourceButton(QWidget* parent) : CToolTipButton(parent) {
    setFocusPolicy(Qt::NoFocus);  // a tool bar button does not take the focus from the panes
}

CToolTipRessourceButton::~CToolTipRessourceButton() = default;

bool CToolTipRessourceButton::SetBitmap(const QIcon& glyph) {
    m_bitmap = travan::LoadButtonBitmap(glyph);
    // The cells lie side by side in equal widths: a strip of four that is 96 pixels wide gives 24.
    m_nCellWidth = m_bitmap.width() / travan::kButtonCells;
    m_nCellHeight = m_bitmap.height();
    setGeometry(x(), y(), m_nCellWidth, m_nCellHeight);
    update();
    return true;
}

CToolTipRessourceButton::Cell CToolTipRessourceButton::CurrentCell() const {
    // The order is the priority: a disabled button shows its disabled cell even under the cursor.
    if (!isEnabled()) return kDisabled;
    if (isDown()) return kPressed;
    if (m_bHover) return kHover;
    return kNormal;
}

void CToolTipRessourceButton::SetHover(bool hover) {
    // Repeated calls with an unchanged state cost no repaint.
    if (hover == m_bHover) return;
    m_bHover = hover;
    update();
}

void CToolTipRessourceButton::DrawItem(QPainter& painter) {
    if (m_bitmap.isNull()) return;
    const int cell = CurrentCell();
    // With cells 24 wide, kHover (2) copies from x 48.
    painter.drawPixmap(QPoint(0, 0), m_bitmap,
                       QRect(cell * m_nCellWidth, 0, m_nCellWidth, m_nCellHeight));
}

void CToolTipRessourceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawItem(painter);
}

void CToolTipRessourceButton::enterEvent(QEnterEvent* event) {
    SetHover(true);
    CToolTipButton::enterEvent(event);
}

void CToolTipRessourceButton::leaveEvent(QEvent* event) {
    SetHover(false);
    CToolTipButton::leaveEvent(event);
}
