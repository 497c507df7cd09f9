#pragma once
// Ostrin's menus, tool bar and keys as data: each item a command id and its text (id 0 a
// separator).
#include <vector>

namespace ostrin_frames {

struct MenuItem {
    int id;
    const char* text;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// Menu 128 (no document open) and 129 (a point list).
const std::vector<Menu>& MainMenu();
const std::vector<Menu>& PointListMenu();
// Tool bar 128 (0: separator).
const std::vector<int>& ToolBarButtons();

struct Accelerator {
    int id;
    const char* keys;
};
// Accelerators 128.
const std::vector<Accelerator>& Accelerators();

}  // namespace ostrin_frames
