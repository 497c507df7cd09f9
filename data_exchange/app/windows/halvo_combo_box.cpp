/*
 * Gives a Qt combo box an insert that also accepts positions beyond the end of the list.
 */
#include "data_exchange/app/windows/halvo_combo_box.h"

#include "platform/ui/qt_text.h"

CHalvoComboBox::CHalvoComboBox(QWidget* parent) : QComboBox(parent) {}

CHalvoComboBox::~CHalvoComboBox() = default;

int CHalvoComboBox::SetItemAt(int position, const std::string& text) {
    const QString item = platform::ui::FromBytes(text);
    if (position >= 0 && position < count()) {
        insertItem(position, item);
        return position;
    }
    while (position > count()) addItem(QString());
    // With 2 entries and position 4, two empty entries come first and the text lands at index 4.
    addItem(item);
    return count() - 1;
}
