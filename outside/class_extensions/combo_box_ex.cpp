/*
 * Fills a drop-down list from a string table and keeps an integer with each entry as its item
 * data, so that callers select and read entries by that value.
 */
#include "outside/class_extensions/combo_box_ex.h"

#include "platform/string_table.h"
#include "platform/ui/qt_text.h"

CComboBoxEx::CComboBoxEx(QWidget* parent) : QComboBox(parent) {}

int CComboBoxEx::AddString(const platform::StringTable& table, unsigned id, intptr_t data) {
    addItem(platform::ui::FromUtf8(table.Text(id)), QVariant::fromValue<qlonglong>(data));
    return count() - 1;
}

intptr_t CComboBoxEx::GetItemData(int index) const {
    return intptr_t(itemData(index).toLongLong());
}

bool CComboBoxEx::SelectItemData(intptr_t data) {
    const int index = findData(QVariant::fromValue<qlonglong>(data));
    // findData gives -1 when no entry matches, and index -1 clears the selection.
    setCurrentIndex(index);
    return index >= 0;
}

intptr_t CComboBoxEx::GetSelectedData(intptr_t fallback) const {
    return currentIndex() < 0 ? fallback : GetItemData(currentIndex());
}
