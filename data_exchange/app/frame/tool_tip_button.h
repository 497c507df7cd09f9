#pragma once
// The tool bar's buttons: a push button with a tool tip, and its bitmap form, which paints one
// of four cells of its bitmap (normal, pressed, hover, disabled) instead of a styled face.
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

class CToolTipButton : public QPushButton {
public:
    explicit CToolTipButton(QWidget* parent = nullptr);
    ~CToolTipButton() override;

    // Nothing for a null text; the text is UTF-8, as the string table holds it.
    void SetToolTipText(const char* text);
};

class CToolTipRessourceButton : public CToolTipButton {
public:
    enum Cell { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3 };

    explicit CToolTipRessourceButton(QWidget* parent = nullptr);
    ~CToolTipRessourceButton() override;

    // Takes the four-cell bitmap of `glyph` (button_bitmaps.h) and sizes the button to one cell,
    // its position kept. True, as the bitmaps are the program's own.
    bool SetBitmap(const QIcon& glyph);
    int CellWidth() const { return m_nCellWidth; }
    int CellHeight() const { return m_nCellHeight; }
    const QPixmap& Bitmap() const { return m_bitmap; }
    // The cell that DrawItem paints in the present state.
    Cell CurrentCell() const;

    bool IsHover() const { return m_bHover; }
    // The tool bar's idle pass sets and clears the hover state from the cursor position.
    void SetHover(bool hover);

protected:
    void DrawItem(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_bitmap;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    bool m_bHover = false;
};
