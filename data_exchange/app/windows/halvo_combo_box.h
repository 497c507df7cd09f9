#pragma once
// The list combo of the upload dialog: a plain combo box that can put a text at any position,
// filling the gap before it with empty entries.
#include <QComboBox>
#include <string>

class CHalvoComboBox : public QComboBox {
public:
    explicit CHalvoComboBox(QWidget* parent = nullptr);
    ~CHalvoComboBox() override;

    // Inserts `text` (bytes) at `position`, appending empty entries up to it when the list is
    // shorter; a negative position appends. Returns the index of the new entry.
    int SetItemAt(int position, const std::string& text);
};
