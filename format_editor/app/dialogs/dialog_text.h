#pragma once
// Text at the boundary between the model's UTF-16 strings and the dialogs' widgets: the
// conversions, string-table texts, and the edit limits of the dialogs (what the user types is
// limited; a text the program puts in is shown whole).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>

#include "format_editor/model/format_editor_strings.h"
#include "format_editor/model/wtext.h"

namespace rosmet_dialogs {

inline QString Q(const rosmet::WString& text) {
    return QString::fromStdU16String(text);
}
inline rosmet::WString W(const QString& text) {
    return text.toStdU16String();
}
inline QString Text(unsigned id) {
    return Q(rosmet::LoadString(id));
}

// Refuses typing that makes the text longer than `limit` (shortening is always allowed).
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString& input, int&) const override {
        return input.size() <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

inline void LimitTypedText(QLineEdit* edit, int limit) {
    edit->setValidator(new TypedLengthValidator(limit, edit));
}

// A multi-line edit keeps at most `limit` characters of what is typed or pasted.
inline void LimitPlainText(QPlainTextEdit* edit, int limit) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limit) return;
        const QSignalBlocker block(edit);
        edit->setPlainText(text.left(limit));
        edit->moveCursor(QTextCursor::End);
    });
}

}  // namespace rosmet_dialogs
