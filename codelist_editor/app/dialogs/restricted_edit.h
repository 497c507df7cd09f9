#pragma once
// The edit control with typed entry of the dialogs and property pages: free text, whole or
// decimal numbers, a length limit and the characters above 143 on or off. The dialog sets the
// fields directly before it shows itself.
#include <QLineEdit>

namespace kelmo {

class CRestrictedEdit : public QLineEdit {
public:
    enum EntryKind : int { kFreeText = 0, kWholeNumber = 4, kDecimalNumber = 7 };

    explicit CRestrictedEdit(QWidget* parent = nullptr);

    int m_nEntryKind = kFreeText;
    bool m_bExtendedChars = true;
    unsigned m_nMaxLength = 0;
    // False where a number may not be negative (a shortcut).
    bool m_bSigned = true;

    // One typed character as the user's key would give it (a byte of the suite's text).
    void TypeChar(unsigned char ch);

    // Pasted text goes in as if typed, one character at a time, so it obeys the same rules.
    void PasteTyped(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void ApplyLimit();
};

}  // namespace kelmo
