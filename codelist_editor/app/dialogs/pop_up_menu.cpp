/*
 * Builds context menus from registered templates and tracks them at a screen point. The registry
 * and the update handlers are process-wide and need to be filled in before use: a menu is built
 * from its template when the CPopUpMenu is constructed, and the handlers are asked each time Track
 * runs. Each command action carries its id as its object name, which Track and RemoveItem read
 * back. A chosen command is posted to the owner rather than run inside the menu.
 */
#include "codelist_editor/app/dialogs/pop_up_menu.h"

#include <QAction>
#include <QMenu>
#include <map>

#include "platform/ui/posted_message.h"
#include "platform/ui/qt_text.h"

namespace kelmo {
namespace {

// Created on the first call, so registration works even during static initialisation of another
// unit.
std::map<int, std::vector<SubMenuTemplate>>& Resources() {
    static std::map<int, std::vector<SubMenuTemplate>> resources;
    return resources;
}

CommandUpdateFn& UpdateHandlers() {
    static CommandUpdateFn handlers;
    return handlers;
}

}  // namespace

void RegisterMenuResource(int id, std::vector<SubMenuTemplate> menu) {
    Resources()[id] = std::move(menu);
}

const std::vector<SubMenuTemplate>* FindMenuResource(int id) {
    const auto it = Resources().find(id);
    return it == Resources().end() ? nullptr : &it->second;
}

void SetMainWindowCommandUpdate(CommandUpdateFn handlers) {
    UpdateHandlers() = std::move(handlers);
}

CPopUpMenu::CPopUpMenu(int menuId, QWidget* owner)
    : m_pMenu(std::make_unique<QMenu>()), m_pOwner(owner), m_nMenuId(menuId) {
    // With an unregistered id the menu stays empty; SubMenu then returns nullptr, and Track and
    // RemoveItem return false.
    const std::vector<SubMenuTemplate>* resource = FindMenuResource(menuId);
    if (!resource) return;
    for (const SubMenuTemplate& sub : *resource)
        AddItems(m_pMenu->addMenu(platform::ui::FromUtf8(sub.title)), sub.items);
}

void CPopUpMenu::AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        // Tested before the id, because a sub-menu may also have id 0 and would otherwise turn
        // into a separator.
        if (!item.items.empty()) {
            AddItems(menu->addMenu(platform::ui::FromUtf8(item.text)), item.items);
            continue;
        }
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(platform::ui::FromUtf8(item.text));
        action->setObjectName(QString::number(item.id));
        const unsigned id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [this, id] {
            // The QPointer becomes null when the owner is destroyed, so a late choice is dropped.
            if (m_pOwner) platform::ui::PostMessage(m_pOwner, WM_COMMAND, id);
        });
    }
}

CPopUpMenu::~CPopUpMenu() = default;

QMenu* CPopUpMenu::SubMenu() const {
    const QList<QAction*> top = m_pMenu->actions();
    return top.isEmpty() ? nullptr : top.first()->menu();
}

bool CPopUpMenu::Track(int x, int y) {
    QMenu* sub = SubMenu();
    if (!sub) return false;
    const QList<QAction*> items = sub->actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QAction* action = *it;
        if (action->isSeparator() || action->menu()) continue;
        const unsigned id = action->objectName().toUInt();
        const std::optional<CmdUIState> state =
            UpdateHandlers() ? UpdateHandlers()(id) : std::nullopt;
        action->setEnabled(state.has_value() && state->enabled);
        // An answer without a checked value leaves the check state alone; false makes the item
        // checkable and clears it.
        if (state && state->checked) {
            action->setCheckable(true);
            action->setChecked(*state->checked);
        }
    }
    // Tracked until the menu closes, so a menu object that lives for the call is enough; the
    // chosen command reaches the owner as a posted message.
    sub->exec(QPoint(x, y));
    return true;
}

bool CPopUpMenu::RemoveItem(unsigned item, unsigned flags) {
    QMenu* sub = SubMenu();
    if (!sub) return false;
    if (flags & MF_BYPOSITION) {
        const QList<QAction*> items = sub->actions();
        if (item >= unsigned(items.size())) return false;
        QAction* action = items[qsizetype(item)];
        sub->removeAction(action);
        delete action;
        return true;
    }
    // Searches every sub-menu, nested ones included, and removes the first match only. By
    // position, in contrast, just the first sub-menu counts, with its separators and nested menus
    // taking up positions too.
    for (QMenu* menu : m_pMenu->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu() &&
                action->objectName().toUInt() == item) {
                menu->removeAction(action);
                delete action;
                return true;
            }
        }
    }
    return false;
}

}  // namespace kelmo
