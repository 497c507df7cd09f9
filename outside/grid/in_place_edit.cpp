/*
 * Runs one edit of a cell, from the key or click that opens it to the moment the grid takes the
 * text. Begin sets the opening text and selection; typed and pasted characters then pass one byte
 * at a time through TypeChar, where the rules functions decide the new text and caret. An ending
 * key or a loss of focus leads to EndEdit, which reports to the grid once. The grid is held by
 * plain pointer, so it must call Abandon if it goes first.
 */
#include "outside/grid/in_place_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

#include "outside/grid/grid_ctrl.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/qt_text.h"

namespace grid {

using platform::ui::FromBytes;
using platform::ui::ToBytes;

namespace {

// The kind decides what is selected at the start and whether Begin also types the character. Space
// counts as navigation even when typed: it opens the cell with its text selected and enters no
// blank.
EditStart StartOf(unsigned ch, bool typed) {
    // A typed character shares its code with a key only by chance ("%" is VK_LEFT); the
    // space bar is the one key that is also a character.
    if (typed && ch != VK_SPACE) return EditStart::Character;
    switch (ch) {
        case VK_LBUTTON:
            return EditStart::MouseClick;
        case VK_RETURN:
            return EditStart::Return;
        case VK_BACK:
            return EditStart::Backspace;
        case VK_TAB:
        case VK_SPACE:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            return EditStart::Navigation;
        default:
            return EditStart::Character;
    }
}

}  // namespace

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, QWidget* parent, const QRect& rect, int row, int col,
                           const QString& initialText, unsigned firstChar,
                           const InPlaceRules& rules, unsigned alignment, bool typed)
    : QLineEdit(parent),
      m_nRow(row),
      m_nColumn(col),
      m_sInitText(initialText),
      m_bExitOnArrows(firstChar != VK_LBUTTON),
      m_Rect(rect),
      m_rules(rules),
      m_pGrid(grid) {
    setFrame(true);
    setAlignment(Qt::Alignment(alignment));
    setMaxLength(rules.maxLength >= 0 ? rules.maxLength : 32767);
    setFont(grid->font());
    setGeometry(rect);
    setText(initialText);
    m_nFirstChar = firstChar;
    m_bFirstTyped = typed;
}

void CInPlaceEdit::Begin() {
    const EditStart kind = StartOf(m_nFirstChar, m_bFirstTyped);
    const InPlaceState start = StartState(ToBytes(m_sInitText), kind, m_rules);
    setText(FromBytes(start.text));
    setSelection(start.selStart, start.selEnd - start.selStart);
    setFocus();
    // A character finds the whole text selected and replaces it: '7' on "12" gives "7". Backspace
    // finds the caret at the end and removes the last character. TypeChar reads the selection back
    // from the widget, so it must be set first.
    if (kind == EditStart::Backspace || kind == EditStart::Character) TypeChar(m_nFirstChar);
}

void CInPlaceEdit::TypeChar(unsigned ch) {
    if (ch == VK_TAB || ch == VK_RETURN) {
        m_nLastChar = ch;
        EndEdit();
        return;
    }
    if (ch == VK_ESCAPE) {
        setText(m_sInitText);
        m_nLastChar = ch;
        EndEdit();
        return;
    }
    if (ch > 0xFF) return;
    InPlaceState state;
    state.text = ToBytes(text());
    if (hasSelectedText()) {
        state.selStart = selectionStart();
        state.selEnd = selectionEnd();
        // The rules take selEnd as the end where the caret is. Qt reports the ends in text order,
        // so a selection made from right to left is turned round.
        if (cursorPosition() == state.selStart) std::swap(state.selStart, state.selEnd);
    } else {
        state.selStart = state.selEnd = cursorPosition();
    }
    const InPlaceState next = InPlaceEditChar(state, static_cast<unsigned char>(ch), m_rules);
    // setText drops the selection and moves the caret to the end, so both are set again, even
    // after a refused character.
    setText(FromBytes(next.text));
    if (next.selStart == next.selEnd)
        setCursorPosition(next.selEnd);
    else
        setSelection(next.selStart, next.selEnd - next.selStart);
    Widen();
}

// Grows the editor with its text up to the parent's right edge: from 100 in a parent 400 wide, to
// a width of 300. Removing text does not shrink it again.
void CInPlaceEdit::Widen() {
    const int wanted = fontMetrics().horizontalAdvance(text() + QStringLiteral("  ")) + 8;
    const int right = parentWidget() ? parentWidget()->width() : m_Rect.right();
    if (wanted <= m_Rect.width()) return;
    m_Rect.setWidth(std::min(wanted, right - m_Rect.left()));
    setGeometry(m_Rect);
}

void CInPlaceEdit::EndEdit() {
    if (m_bEnded) return;
    // Set before the grid is told, because a callback or the setFocus below can take the focus
    // away, and focusOutEvent then comes back here. The editor must still exist when OnEditEnd
    // returns: m_pGrid is read after it.
    m_bEnded = true;
    // The precision editor hands on its number with the grid's decimals.
    if (m_rules.numeric && m_rules.precision >= 0)
        setText(FromBytes(PrecisionNumericEndText(ToBytes(text()), m_rules.precision)));
    m_pGrid->OnEditEnd(this);
    m_pGrid->setFocus();
}

bool CInPlaceEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget's event handling would use Tab to move the focus before keyPressEvent saw it.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// Refused characters are skipped and the rest go on: "1,234.5" pasted into an empty precision cell
// becomes "1234.5". Characters that do not convert to exactly one byte are dropped.
void CInPlaceEdit::PasteTyped(const QString& pasted) {
    for (const QChar c : pasted) {
        if (m_bEnded) return;
        if (!c.isPrint()) continue;  // a line break or tab would end the edit
        const std::string bytes = ToBytes(QString(c));
        if (bytes.size() == 1) TypeChar(static_cast<unsigned char>(bytes[0]));
    }
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = platform::ui::StandardPasteAction(menu.get())) {
        // The standard action would insert the clipboard text directly, past the cell's rules, so
        // its connections are replaced.
        paste->disconnect();
        connect(paste, &QAction::triggered, this,
                [this] { PasteTyped(QApplication::clipboard()->text()); });
    }
    // exec runs its own event loop, so focus events arrive before it returns; the flag keeps
    // focusOutEvent from ending the edit meanwhile.
    m_bInMenu = true;
    menu->exec(event->globalPos());
    m_bInMenu = false;
    if (!m_bEnded) setFocus(Qt::PopupFocusReason);
}

void CInPlaceEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        PasteTyped(QApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteTyped(QApplication::clipboard()->text());
        return;
    }
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            TypeChar(VK_TAB);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            TypeChar(VK_RETURN);
            return;
        case Qt::Key_Escape:
            TypeChar(VK_ESCAPE);
            return;
        case Qt::Key_Backspace:
            TypeChar(VK_BACK);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // An editor opened by a key ends on these keys and records which one it was; one
            // opened by a click leaves them to QLineEdit unless Ctrl is held.
            if (m_bExitOnArrows || (event->modifiers() & Qt::ControlModifier)) {
                static const std::pair<int, unsigned> keys[] = {
                    {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                    {Qt::Key_Left, VK_LEFT},    {Qt::Key_Right, VK_RIGHT},
                    {Qt::Key_Up, VK_UP},        {Qt::Key_Down, VK_DOWN}};
                for (const auto& [key, vk] : keys)
                    if (key == event->key()) m_nLastChar = vk;
                EndEdit();
                return;
            }
            break;
        default:
            break;
    }
    const QString typed = event->text();
    // Printable text is consumed here even when it has no one-byte form. Delete and the Ctrl and
    // Alt shortcuts go on to QLineEdit.
    if (typed.size() == 1 && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const std::string bytes = ToBytes(typed);
        if (bytes.size() == 1) TypeChar(static_cast<unsigned char>(bytes[0]));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Losing the focus keeps the text as Return would, but LastChar stays 0 because no key ended the
// edit.
void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The editor's own menu takes the focus for a while; the edit goes on under it.
    if (event->reason() != Qt::PopupFocusReason && !m_bInMenu) EndEdit();
}

}  // namespace grid
