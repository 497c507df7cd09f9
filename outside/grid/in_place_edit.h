#pragma once
// The editor over a cell while it is edited: typed entry by the cell's rules, Escape restores
// the text it opened with, and its end runs the grid's end-of-edit callback before the cell
// takes the text.
#include <QLineEdit>
#include <QRect>
#include <QString>

#include "outside/grid/in_place_rules.h"

namespace grid {

class CGridCtrl;

class CInPlaceEdit : public QLineEdit {
public:
    CInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, int row, int col,
                 const QString& initialText, unsigned firstChar, const InPlaceRules& rules,
                 unsigned alignment, bool typed = false);

    int Row() const { return m_nRow; }
    int Column() const { return m_nColumn; }
    unsigned LastChar() const { return m_nLastChar; }
    const QString& InitialText() const { return m_sInitText; }

    // Sets the start selection and takes the first character, once the editor is shown.
    void Begin();
    // One character as typed (a byte of the suite's text, or Tab, Return, Escape, Backspace).
    void TypeChar(unsigned ch);
    // Ends the edit once; later calls do nothing.
    void EndEdit();
    // Pasted text goes in as if typed, one character at a time, so it obeys the cell's rules.
    void PasteTyped(const QString& text);
    // The grid goes while the edit is open: the edit ends with nothing stored.
    void Abandon() { m_bEnded = true; }

protected:
    // Tab and Backtab too: the editor takes every key.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Widen();

    int m_nRow;
    int m_nColumn;
    QString m_sInitText;
    unsigned m_nLastChar = 0;
    unsigned m_nFirstChar = 0;
    bool m_bFirstTyped = false;  // the first character was typed, not a key
    bool m_bExitOnArrows;
    QRect m_Rect;
    InPlaceRules m_rules;
    CGridCtrl* m_pGrid;
    bool m_bEnded = false;
    bool m_bInMenu = false;  // the editor's context menu is open
};

}  // namespace grid
