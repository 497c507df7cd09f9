#pragma once
// A menu template as data: the entries of a menu resource, from which the tree view builds its
// levels and the report view its columns and context menus. Texts are UTF-8, with "&" marking
// the access key as in a menu.
#include <string>
#include <utility>
#include <vector>

struct MenuTableItem {
    std::string text;
    unsigned id = 0;  // the command of a plain entry; 0 for a pop-up or a separator
    bool popup = false;
    std::vector<MenuTableItem> items;  // a pop-up's entries

    bool IsSeparator() const { return !popup && id == 0 && text.empty(); }

    static MenuTableItem Command(unsigned id, std::string text) {
        return {std::move(text), id, false, {}};
    }
    static MenuTableItem Popup(std::string text, std::vector<MenuTableItem> items) {
        return {std::move(text), 0, true, std::move(items)};
    }
    static MenuTableItem Separator() { return {}; }
};

// The top-level entries of a menu template.
using MenuTable = std::vector<MenuTableItem>;

// The text without its access-key marks ("&&" stays one "&").
inline std::string MenuText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}
