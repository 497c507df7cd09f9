#pragma once
// A drop-down list whose entries are texts of a string table, each with its item data.
#include <QComboBox>

#include "outside/class_extensions/export.h"

namespace platform {
class StringTable;
}

class CLASS_EXTENSIONS_API CComboBoxEx : public QComboBox {
public:
    explicit CComboBoxEx(QWidget* parent = nullptr);

    // Appends the text `id` of `table` with `data`; the entry's index.
    int AddString(const platform::StringTable& table, unsigned id, intptr_t data);
    intptr_t GetItemData(int index) const;
    // Selects the first entry holding `data`; false (nothing selected) when none does.
    bool SelectItemData(intptr_t data);
    // The data of the selected entry, or `fallback` when none is selected.
    intptr_t GetSelectedData(intptr_t fallback) const;
};
