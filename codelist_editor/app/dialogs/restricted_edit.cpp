/*
 * Sends typed characters and pasted text through one character filter. TypeChar packs the text and
 * selection into an EditState, lets RestrictedEditChar apply the rules, and shows the result if it
 * differs. The rule fields are read afresh for each character, so an owner may change them while
 * the edit is in use. Text set by the program with setText skips the filter and meets only the
 * length limit.
 */
#include "codelist_editor/app/dialogs/restricted_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

#include "codelist_editor/app/dialogs/dialog_rules.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

using platform::ui::FromBytes;
using platform::ui::ToBytes;

CRestrictedEdit::CRestrictedEdit(QWidget* parent) : QLineEdit(parent) {}

// A limit of 0 means none of its own and gives 32767, QLineEdit's default. It is applied again on
// show, on focus and per character, because the owner can change the field without a call.
void CRestrictedEdit::ApplyLimit() {
    // Pasted text is cut at the limit as well; typed characters follow the rules below.
    const int wanted = m_nMaxLength ? int(m_nMaxLength) : 32767;
    if (maxLength() != wanted) setMaxLength(wanted);  // setting it again drops the selection
}

void CRestrictedEdit::TypeChar(unsigned char ch) {
    if (isReadOnly()) return;  // the keys are ours, so the edit's own refusal must be too
    EditState state;
    state.text = ToBytes(text());
    if (hasSelectedText()) {
        state.selStart = selectionStart();
        state.selEnd = selectionStart() + int(selectedText().size());
    } else {
        state.selStart = state.selEnd = cursorPosition();
    }
    RestrictedRules rules;
    rules.entryKind = m_nEntryKind;
    rules.extendedChars = m_bExtendedChars;
    rules.maxLength = m_nMaxLength;
    rules.allowSign = m_bSigned;
    ApplyLimit();
    const EditState next = RestrictedEditChar(state, ch, rules);
    if (next.text == state.text && next.selStart == state.selStart && next.selEnd == state.selEnd)
        return;
    const QString shown = FromBytes(next.text);
    if (shown != text()) setText(shown);
    // setText puts the cursor at the end, so the position is set after it.
    setCursorPosition(next.selEnd);
}

// Each character is judged by itself: a refused one is dropped and the rest still goes in.
void CRestrictedEdit::PasteTyped(const QString& text) {
    for (const QChar c : text) {
        if (!c.isPrint()) continue;  // line breaks and tabs are not typed into one line
        const std::string bytes = ToBytes(QString(c));
        if (bytes.size() == 1) TypeChar(static_cast<unsigned char>(bytes[0]));
    }
}

void CRestrictedEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteTyped(QApplication::clipboard()->text());
        return;
    }
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (event->key() == Qt::Key_Backspace) {
        // Code 8 is the backspace character; the rules do the deleting.
        TypeChar(8);
        return;
    }
    if (plain && typed.size() == 1 && typed.at(0).isPrint()) {
        const std::string bytes = ToBytes(typed);
        // A character of several bytes is swallowed. Passing it on would let QLineEdit insert it
        // without the rules.
        if (bytes.size() == 1) TypeChar(static_cast<unsigned char>(bytes[0]));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CRestrictedEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = platform::ui::StandardPasteAction(menu.get())) {
        // The action's own connection must go, or the text would also be pasted unfiltered.
        paste->disconnect();
        connect(paste, &QAction::triggered, this,
                [this] { PasteTyped(QApplication::clipboard()->text()); });
    }
    menu->exec(event->globalPos());
}

void CRestrictedEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The selection pasted with the middle button obeys the rules too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        PasteTyped(QApplication::clipboard()->text(QClipboard::Selection));
        // Returning here keeps QLineEdit from pasting the selection a second time.
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CRestrictedEdit::showEvent(QShowEvent* event) {
    ApplyLimit();
    QLineEdit::showEvent(event);
}

void CRestrictedEdit::focusInEvent(QFocusEvent* event) {
    ApplyLimit();
    QLineEdit::focusInEvent(event);
}

}  // namespace kelmo
