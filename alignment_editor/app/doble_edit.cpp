#include "alignment_editor/app/doble_edit.h"

#include <QKeyEvent>

bool CDobleEdit::Accepts(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8) ||
           c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Keys that type no character (arrows, Delete, Home) never were characters and pass; a key
// that types one passes only when that character is accepted. Backspace types "\b". Delete
// carries DEL as its text on X11, yet is an editing key.
void CDobleEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete) {
        for (QChar c : text)
            if (!Accepts(c)) {
                event->accept();
                return;
            }
    }
    QLineEdit::keyPressEvent(event);
}
