#pragma once
// CListWizardMenu, the column-header menus of the import wizard's step 3: the full menu 144
// (the column meanings, Delete, Delete all) and the restricted menu 146 (Delete, Delete all),
// and the name map that remembers which menu label each assigned column type took. A label
// in use is grayed; an entry that opens a submenu is grayed when all of its entries are.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "pointlist_editor/app/dialogs/browse_dlg.h"

class QAction;
class QMenu;
class QWidget;

class CListWizardMenu {
public:
    enum : int {
        IDR_FULL = 144,
        IDR_RESTRICTED = 146,
        ID_POINT_ID = 32771,
        ID_CODE = 32801,
        ID_X = 32811,
        ID_Y = 32812,
        ID_H = 32813,
        ID_DELETE = 32841,
        ID_DELETE_ALL = 32842,
    };
    struct _COLUMNNAMEMAP {
        QString label;
        int type = 0;
        int command = 0;
    };

    CListWizardMenu();
    ~CListWizardMenu();

    // Creates both menus with the page as owner; each chosen command goes to `on_command`.
    int Load(QWidget* page, std::function<void(int command)> on_command);
    void UseRestricted(bool restricted);
    bool Restricted() const { return m_pCurrent == m_restricted.get(); }
    CPopUpMenu* Current() const { return m_pCurrent; }

    // Enables the current menu's entries labelled `previous_title`, grays `command`'s entry and
    // records its label with `type`; returns the label.
    QString AssignName(const QString& previous_title, int type, int command);
    // The current menu's label of the command recorded first for `type`; empty for none.
    QString LabelOfType(int type) const;

    static void EnableAll(QMenu* menu);
    // Gives every entry of `target` the state of the entry of `source` with the same command.
    static void CopyStates(QMenu* target, QMenu* source);
    void SetEnabled(int command, bool enabled);
    void SetEnabledByLabel(const QString& label, bool enabled);
    // The current menu's entry of `command` (submenus searched too), or null.
    QAction* Action(int command) const;

    const std::vector<_COLUMNNAMEMAP>& NameMap() const { return m_map; }

private:
    void UpdateSubmenus();

    std::unique_ptr<CPopUpMenu> m_full;
    std::unique_ptr<CPopUpMenu> m_restricted;
    CPopUpMenu* m_pCurrent = nullptr;
    std::vector<_COLUMNNAMEMAP> m_map;
};
