/*
 * Moves entries between a pair of list widgets, with the public move calls all ending in Move,
 * which takes the entry out of one list and inserts it by text into the other. The integer stored
 * under Qt::UserRole travels with the entry, and Data reads it back in display order.
 */
#include "format_editor/app/dialogs/u2_list_box.h"

#include <QListWidget>
#include <vector>

#include "platform/ui/control_id.h"

CU2ListBox::CU2ListBox(QWidget* dialog, int first, int second)
    : m_pFirst(platform::ui::Control<QListWidget>(dialog, first)),
      m_pSecond(platform::ui::Control<QListWidget>(dialog, second)) {}

void CU2ListBox::Append(QListWidget* list, int data, const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    list->addItem(item);
}

void CU2ListBox::Move(QListWidget* from, QListWidget* to, int index, bool select_after) {
    if (!from || !to) return;
    if (index < 0) {
        index = from->currentRow();
        // A list can have a current row that is not selected, so both are checked before the entry
        // is moved.
        if (index < 0 || !from->currentItem() || !from->currentItem()->isSelected()) return;
    }
    if (index >= from->count()) return;
    // takeItem hands ownership to this function, and insertItem below passes it on to the other
    // list.
    QListWidgetItem* item = from->takeItem(index);
    // A sorted list: the entry goes before the first one that sorts after it.
    int at = 0;
    // Case is ignored and equal texts are passed over: "b" moved into "A", "B", "c" lands at index
    // 2, after "B".
    while (at < to->count() &&
           QString::compare(to->item(at)->text(), item->text(), Qt::CaseInsensitive) <= 0)
        ++at;
    to->insertItem(at, item);
    item->setSelected(false);
    // After the removal the same index names the following entry, so repeated moves walk down the
    // list. When the last entry was taken, nothing is selected here.
    if (select_after && from->count() > index) {
        from->setCurrentRow(index);
        from->item(index)->setSelected(true);
    }
}

void CU2ListBox::MoveToSecond() {
    Move(m_pFirst, m_pSecond, -1, true);
}

void CU2ListBox::MoveAllToSecond() {
    while (m_pFirst && m_pFirst->count() > 0) Move(m_pFirst, m_pSecond, 0, false);
}

void CU2ListBox::MoveToFirst(int index) {
    Move(m_pSecond, m_pFirst, index, true);
}

void CU2ListBox::MoveAllToFirst() {
    while (m_pSecond && m_pSecond->count() > 0) Move(m_pSecond, m_pFirst, 0, false);
}

void CU2ListBox::ResetContent() {
    if (m_pFirst) m_pFirst->clear();
    if (m_pSecond) m_pSecond->clear();
}

void CU2ListBox::AddToFirst(int data, const QString& text) {
    if (m_pFirst) Append(m_pFirst, data, text);
}

void CU2ListBox::AddToSecond(int data, const QString& text) {
    if (m_pSecond) Append(m_pSecond, data, text);
}

std::vector<int> CU2ListBox::Data(const QListWidget* list) {
    std::vector<int> data;
    if (!list) return data;
    for (int i = 0; i < list->count(); ++i)
        data.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return data;
}
