#pragma once
// The menu data of core/ as the pop-up menus of the windows: the resource a `CPopUpMenu` loads,
// and the removal rules' view of a shown pop-up.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>
#include <vector>

#include "codelist_editor/app/core/tree_menus.h"
#include "codelist_editor/app/dialogs/pop_up_menu.h"

namespace kelmo {

inline std::vector<MenuItemTemplate> ToTemplate(const std::vector<MenuEntry>& entries) {
    std::vector<MenuItemTemplate> items;
    for (const MenuEntry& e : entries) items.push_back({e.id, e.text, ToTemplate(e.sub)});
    return items;
}

struct PopUpRules {
    CPopUpMenu& menu;
    void RemoveCommand(unsigned id) { menu.RemoveItem(id, MF_BYCOMMAND); }
    void RemoveFirst() { menu.RemoveItem(0, MF_BYPOSITION); }
    // The entry of command `id` and the one before it (its separator).
    void RemoveWithPrevious(unsigned id) {
        QMenu* sub = menu.SubMenu();
        if (!sub) return;
        const QList<QAction*> items = sub->actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i]->menu() || items[i]->objectName() != QString::number(id)) continue;
            menu.RemoveItem(unsigned(i), MF_BYPOSITION);
            if (i > 0) menu.RemoveItem(unsigned(i - 1), MF_BYPOSITION);
            return;
        }
    }
};

}  // namespace kelmo
