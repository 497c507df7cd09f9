#include "codelist_editor/app/core/list_menus.h"

namespace kelmo {
namespace {

MenuEntry Item(int id, const char* text) {
    return MenuEntry{id, text};
}
MenuEntry Separator() {
    return MenuEntry{platform::ui::kSeparator};
}

}  // namespace

MenuResource LoadListMenu(int menu_id) {
    MenuResource menu{menu_id, {}};
    switch (menu_id) {
        case IDR_LV_CODELIST_LAYER_MENU:
            menu.entries = {Item(ID_CODELIST_NEW, "Add..."),
                            Item(ID_CODELIST_INSERT, "Insert..."),
                            Item(ID_CODELIST_DELETE, "Delete"),
                            Item(ID_GOTO_LAYERS, "(&G)Go to layers"),
                            Separator(),
                            Item(ID_CODELIST_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_CODELIST_EMPTY_MENU:
            menu.entries = {Item(ID_CODELIST_NEW, "Add...")};
            break;
        case IDR_LV_CODELIST_MENU:
            menu.entries = {Item(ID_CODELIST_NEW, "Add..."),
                            Item(ID_CODELIST_INSERT, "Insert..."),
                            Item(ID_CODELIST_DELETE, "Delete"),
                            Item(ID_GOTO_CODES, "&G Go to codes"),
                            Separator(),
                            Item(ID_CODELIST_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_LAYER_MENU:
            menu.entries = {Item(ID_LAYER_NEW, "Add..."),
                            Item(ID_LAYER_INSERT, "Insert..."),
                            Item(ID_LAYER_DELETE, "Delete"),
                            Separator(),
                            Item(ID_LAYER_GOTO_CODEBLOCKS, "(&G) Go to code blocks"),
                            Item(ID_LAYER_GOTO_CODES, "Go to codes"),
                            Separator(),
                            Item(ID_LAYER_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_LAYER_EMPTY_MENU:
            menu.entries = {Item(ID_LAYER_NEW, "Add..."),
                            Item(ID_LAYER_GOTO_CODEBLOCKS, "(&G) Go to code blocks")};
            break;
        case IDR_LV_ATTRIBUTE_MENU:
            menu.entries = {Item(ID_ATTRIBUTE_NEW, "Add..."),
                            Item(ID_ATTRIBUTE_INSERT, "Insert..."),
                            Item(ID_ATTRIBUTE_DELETE, "Delete"),
                            Separator(),
                            Item(ID_ATTRIBUTE_GOTO_CODES, "&G Go to codes"),
                            Separator(),
                            Item(ID_ATTRIBUTE_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_ATTRIBUTE_EMPTY_MENU:
            menu.entries = {Item(ID_ATTRIBUTE_NEW, "Add..."),
                            Item(ID_ATTRIBUTE_GOTO_CODES, "&G Go to codes")};
            break;
        case IDR_LV_CODE_EMPTY_MENU:
            menu.entries = {Item(ID_CODE_NEW, "Add..."),
                            Item(ID_CODE_GOTO_LAYERS, "(&G)Go to layers")};
            break;
        case IDR_LV_ALLCODE_EMPTY_MENU:
            menu.entries = {Item(ID_CODE_NEW, "Add..."),
                            Item(ID_CODE_GOTO_CODEBLOCKS, "(&G) Go to code blocks")};
            break;
        case IDR_LV_CODE_MENU:
            menu.entries = {Item(ID_CODE_NEW, "Add..."),
                            Item(ID_CODE_INSERT, "Insert..."),
                            Item(ID_CODE_DELETE, "Delete"),
                            Separator(),
                            Item(ID_CODE_GOTO_LAYERS, "(&G)Go to layers"),
                            Item(ID_CODE_GOTO_PROPERTIES, "(&t)Go to properties"),
                            Separator(),
                            Item(ID_CODE_PROPERTIES, "Properties...")};
            break;
        case IDR_LV_ALLCODE_MENU:
            menu.entries = {Item(ID_CODE_NEW, "Add..."),
                            Item(ID_CODE_INSERT, "Insert..."),
                            Item(ID_CODE_DELETE, "Delete"),
                            Separator(),
                            Item(ID_CODE_GOTO_CODEBLOCKS, "(&G) Go to code blocks"),
                            Item(ID_CODE_GOTO_PROPERTIES, "(&t)Go to properties"),
                            Separator(),
                            Item(ID_CODE_PROPERTIES, "Properties...")};
            break;
        default:
            break;
    }
    return menu;
}

void PrepareListMenu(MenuResource& menu, bool single_codelist, bool attr_name_edit_on) {
    if (single_codelist) {
        if (menu.id == IDR_LV_CODELIST_LAYER_MENU || menu.id == IDR_LV_CODELIST_MENU) {
            RemoveCommand(menu.entries, ID_CODELIST_INSERT);
            RemoveCommand(menu.entries, ID_CODELIST_DELETE);
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
        } else if (menu.id == IDR_LV_CODELIST_EMPTY_MENU) {
            RemoveCommand(menu.entries, ID_CODELIST_NEW);
        }
    }
    if (attr_name_edit_on) return;
    if (menu.id == IDR_LV_ATTRIBUTE_MENU) {
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_INSERT);
        RemoveCommand(menu.entries, ID_ATTRIBUTE_DELETE);
        // The separator has moved to the top.
        RemoveFirst(menu.entries);
    } else if (menu.id == IDR_LV_ATTRIBUTE_EMPTY_MENU) {
        RemoveCommand(menu.entries, ID_ATTRIBUTE_NEW);
    }
}

}  // namespace kelmo
