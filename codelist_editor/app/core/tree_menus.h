#pragma once
// The tree view's context menus as data in the frame kit's form: each resource's entries, and
// the rules that take entries out before a menu is shown. The window side shows the result.
#include <vector>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "platform/ui/command_table.h"

namespace kelmo {

using platform::ui::MenuEntry;

struct MenuResource {
    int id = 0;
    std::vector<MenuEntry> entries;
};

inline MenuEntry MenuItem(int id, const char* text) {
    return MenuEntry{id, text};
}
inline MenuEntry MenuSeparator() {
    return MenuEntry{platform::ui::kSeparator};
}

inline bool IsSeparator(const MenuEntry& entry) {
    return entry.id == platform::ui::kSeparator;
}
inline bool IsSubMenu(const MenuEntry& entry) {
    return entry.id == platform::ui::kPopup;
}

// One of the menus 150, 154, 158, 179, 187, 193, 210; any other id gives an empty menu.
MenuResource LoadTreeMenu(int menu_id);

// Removes the first entry with the command `id`, at any depth. True when one went.
bool RemoveCommand(std::vector<MenuEntry>& entries, int id);
// Removes the first entry (of the pop-up itself). True when there was one.
bool RemoveFirst(std::vector<MenuEntry>& entries);

// The single-code-list rule; nothing goes without the flag.
void PrepareContextMenu(MenuResource& menu, bool single_codelist);
// An item's menu when the template does not let attribute names be edited.
void RemoveAttributeNameEntries(MenuResource& menu);

// The menu for an item type (-1: the empty area), by layer mode and template.
int ContextMenuFor(int item_type, bool layer_mode, bool template_layer_on);

// The commands of a menu in order, at any depth (tests and checks).
std::vector<unsigned> MenuCommands(const MenuResource& menu);

}  // namespace kelmo
