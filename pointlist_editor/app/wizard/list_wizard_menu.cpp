/*
 * Builds the two popup menus for the column headers and tracks which column meanings are taken.
 * Load creates both and makes the full one current; UseRestricted switches between them, and
 * lookups and state changes work on the current menu. SetEnabled and SetEnabledByLabel end in
 * UpdateSubmenus, so a submenu's entry follows the entries inside it. AssignName combines these
 * steps and records the label in the name map, which LabelOfType searches by type.
 */
#include "pointlist_editor/app/wizard/list_wizard_menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "platform/ui/control_id.h"

namespace {

// Every entry of `menu`, those of its submenus included (submenu entries themselves too).
template <class F>
void ForEachAction(QMenu* menu, F&& f) {
    // Null is allowed, so calls made before Load has set a current menu simply find no entries.
    if (!menu) return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        f(a);
        if (a->menu()) ForEachAction(a->menu(), f);
    }
}

// The command number is read from the object name. A name that is not a number gives 0, which
// therefore means an entry without a command.
int CommandOf(const QAction* a) {
    bool ok = false;
    const int id = a->objectName().toInt(&ok);
    return ok ? id : 0;
}

QAction* AddCommand(QMenu* menu, const char* label, int command,
                    const std::function<void(int)>& on_command) {
    QAction* a = platform::ui::WithId(menu->addAction(QString::fromLatin1(label)), command);
    // The callback is captured by copy, since the reference may be gone when the entry is chosen.
    // With the menu as context, the connection ends when the menu is destroyed.
    QObject::connect(a, &QAction::triggered, menu, [on_command, command] {
        if (on_command) on_command(command);
    });
    return a;
}

}  // namespace

CListWizardMenu::CListWizardMenu() = default;
CListWizardMenu::~CListWizardMenu() = default;

int CListWizardMenu::Load(QWidget* page, std::function<void(int)> on_command) {
    m_full = std::make_unique<CPopUpMenu>(IDR_FULL, page);
    m_full->setTitle(QStringLiteral("Menu"));
    AddCommand(m_full.get(), "Point Id", ID_POINT_ID, on_command);
    QMenu* coordinates = m_full->addMenu(QStringLiteral("Coordinates"));
    AddCommand(coordinates, "Y", ID_Y, on_command);
    AddCommand(coordinates, "X", ID_X, on_command);
    AddCommand(coordinates, "H", ID_H, on_command);
    m_full->addSeparator();
    AddCommand(m_full.get(), "Code", ID_CODE, on_command);
    AddCommand(m_full.get(), "Delete", ID_DELETE, on_command);
    AddCommand(m_full.get(), "Delete all", ID_DELETE_ALL, on_command);

    m_restricted = std::make_unique<CPopUpMenu>(IDR_RESTRICTED, page);
    m_restricted->setTitle(QStringLiteral("Menu"));
    AddCommand(m_restricted.get(), "Delete", ID_DELETE, on_command);
    AddCommand(m_restricted.get(), "Delete all", ID_DELETE_ALL, on_command);
    // A second Load destroys the earlier menus, so the pointer has to be set anew.
    m_pCurrent = m_full.get();
    return 1;
}

void CListWizardMenu::UseRestricted(bool restricted) {
    m_pCurrent = restricted ? m_restricted.get() : m_full.get();
}

QAction* CListWizardMenu::Action(int command) const {
    QAction* found = nullptr;
    ForEachAction(m_pCurrent, [&](QAction* a) {
        if (!found && CommandOf(a) == command) found = a;
    });
    return found;
}

void CListWizardMenu::SetEnabled(int command, bool enabled) {
    ForEachAction(m_pCurrent, [&](QAction* a) {
        if (CommandOf(a) == command) a->setEnabled(enabled);
    });
    UpdateSubmenus();
}

void CListWizardMenu::SetEnabledByLabel(const QString& label, bool enabled) {
    ForEachAction(m_pCurrent, [&](QAction* a) {
        // Entries that open a submenu are skipped because UpdateSubmenus derives their state.
        if (!a->menu() && a->text() == label) a->setEnabled(enabled);
    });
    UpdateSubmenus();
}

void CListWizardMenu::UpdateSubmenus() {
    ForEachAction(m_pCurrent, [](QAction* a) {
        if (!a->menu()) return;
        bool any = false;
        for (QAction* sub : a->menu()->actions())
            if (!sub->isSeparator() && sub->isEnabled()) any = true;
        // Coordinates, for example, is grayed once Y, X and H are all grayed, and comes back with
        // the first of them that is enabled.
        a->setEnabled(any);
    });
}

QString CListWizardMenu::AssignName(const QString& previous_title, int type, int command) {
    // The old label is released before the new one is grayed. In the other order, assigning the
    // same label again would leave it enabled although it is in use.
    SetEnabledByLabel(previous_title, true);
    SetEnabled(command, false);
    QAction* a = Action(command);
    const QString label = a ? a->text() : QString();
    const auto same = std::find_if(m_map.begin(), m_map.end(),
                                   [&](const _COLUMNNAMEMAP& e) { return e.command == command; });
    // The new entry goes to the front, or directly before the first one with the same command.
    // Older entries stay in the map, so the order decides what LabelOfType finds.
    m_map.insert(same == m_map.end() ? m_map.begin() : same, {label, type, command});
    return label;
}

QString CListWizardMenu::LabelOfType(int type) const {
    for (const auto& e : m_map) {
        if (e.type != type) continue;
        // The first entry of the type decides. If the current menu lacks its command, as the
        // restricted one lacks Point Id, the label is empty.
        const QAction* a = Action(e.command);
        return a ? a->text() : QString();
    }
    return {};
}

void CListWizardMenu::EnableAll(QMenu* menu) {
    ForEachAction(menu, [](QAction* a) { a->setEnabled(true); });
}

void CListWizardMenu::CopyStates(QMenu* target, QMenu* source) {
    ForEachAction(target, [&](QAction* t) {
        ForEachAction(source, [&](QAction* s) {
            // Without the test for 0, entries that have no command would match one another and
            // pass on their states.
            if (CommandOf(s) != 0 && CommandOf(s) == CommandOf(t)) t->setEnabled(s->isEnabled());
        });
    });
}
