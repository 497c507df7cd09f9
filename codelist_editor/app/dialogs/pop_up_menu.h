#pragma once
// The context menus of the tree and list views. A menu resource is a list of sub-menus; Track
// shows the first one. Before it shows, each item is enabled, disabled or checked by the main
// window's command-update handlers, and an item that none handles is disabled. The chosen
// command is posted to the owner as WM_COMMAND with the command id.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace kelmo {

inline constexpr unsigned WM_COMMAND = 0x111;

enum : unsigned { MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400 };

struct MenuItemTemplate {
    unsigned id = 0;                      // 0: a separator, or a sub-menu when it has items
    std::string text;                     // UTF-8, "&" marks the mnemonic; a sub-menu's title
    std::vector<MenuItemTemplate> items;  // the entries of a sub-menu
};

struct SubMenuTemplate {
    std::string title;
    std::vector<MenuItemTemplate> items;
};

// Menus by resource id; the program registers its menus once at start.
void RegisterMenuResource(int id, std::vector<SubMenuTemplate> menu);
const std::vector<SubMenuTemplate>* FindMenuResource(int id);

// What a command-update handler says of an item.
struct CmdUIState {
    bool enabled = true;
    std::optional<bool> checked;  // no value: no check mark handling
};
// The main window's command-update handlers: nullopt for a command it does not handle.
using CommandUpdateFn = std::function<std::optional<CmdUIState>(unsigned id)>;
void SetMainWindowCommandUpdate(CommandUpdateFn handlers);

class CPopUpMenu {
public:
    CPopUpMenu(int menuId, QWidget* owner);
    ~CPopUpMenu();
    CPopUpMenu(const CPopUpMenu&) = delete;
    CPopUpMenu& operator=(const CPopUpMenu&) = delete;

    // Updates the items from the last to the first, then tracks the first sub-menu at the
    // screen point until it closes. FALSE when the menu has no first sub-menu. The entries of a
    // sub-menu inside it are left as they are.
    bool Track(int x, int y);
    // MF_BYPOSITION: the item at that position of the first sub-menu; else the item of that
    // command id.
    bool RemoveItem(unsigned item, unsigned flags);

    // The first sub-menu (its actions are named by command id), nullptr when there is none.
    QMenu* SubMenu() const;
    int MenuId() const { return m_nMenuId; }

private:
    void AddItems(QMenu* menu, const std::vector<MenuItemTemplate>& items);

    std::unique_ptr<QMenu> m_pMenu;
    QPointer<QWidget> m_pOwner;
    int m_nMenuId;
};

}  // namespace kelmo
