#pragma once
// CDobleEdit, the numeric edit of the alignment form: only digits, backspace, "-" and "."
// reach the edit; every other typed character is swallowed. Where the "-" and "." stand and how
// many there are is not checked.
#include <QLineEdit>

class CDobleEdit : public QLineEdit {
public:
    explicit CDobleEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    // Whether the typed character goes to the edit.
    static bool Accepts(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
