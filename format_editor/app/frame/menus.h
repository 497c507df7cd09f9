#pragma once
// The menus and tool bars of Rosmet's frames as data: each item a command id and its text
// (id 0 a separator, a popup's items follow it until its end marker).
#include <vector>

namespace rosmet_frames {

struct MenuItem {
    int id;            // 0: separator
    const char* text;  // the menu text; for a popup, its title
    std::vector<MenuItem> popup = {};
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// Menus 128 (no document open), 129 (format documents) and 134 (output previews).
const std::vector<Menu>& MainMenu();
const std::vector<Menu>& FormatMenu();
const std::vector<Menu>& PreviewMenu();

// The buttons of tool bars 128 and 134 (0: separator).
const std::vector<int>& MainToolBarButtons();
const std::vector<int>& PreviewToolBarButtons();

// Accelerators of table 128: command id and key sequence text.
struct Accelerator {
    int id;
    const char* keys;
};
const std::vector<Accelerator>& Accelerators();

}  // namespace rosmet_frames
