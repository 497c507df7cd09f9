/*
 * Keeps the menus, tool bar and keys as fixed tables joined only by command number, so a changed
 * id has to change in each table that uses it. Each accessor builds its table on the first call,
 * as a function-local static, and returns a const reference to that one copy. A key shown in a
 * menu is just the text behind the tab; the accelerator table holds its keys separately, and the
 * two have to be kept in step by hand.
 */
#include "pointlist_editor/app/frame/menus.h"

namespace ostrin_frames {

const std::vector<Menu>& MainMenu() {
    static const std::vector<Menu> menu{
        {"(&F)File",
         {{57600, "(&N)New file\tCtrl+N"},
          {57601, "(&O)Open\u2026\tCtrl+O"},
          {0, ""},
          {57606, "Print Setup..."},
          {0, ""},
          {57616, "Recent files"}}},
        {"View", {{59392, "ToolBar"}, {59393, "StatusBar"}}},
        {"Help", {{57664, "About..."}}},
    };
    return menu;
}

const std::vector<Menu>& PointListMenu() {
    static const std::vector<Menu> menu{
        {"(&F)File",
         {{57600, "(&N)New file\tCtrl+N"},
          {57601, "(&O)Open\u2026\tCtrl+O"},
          {57602, "(&C)Close"},
          {57603, "(&S)Save\tCtrl+S"},
          {57604, "(&A)Save as"},
          {0, ""},
          {57609, "Preview"},
          {57607, "Print...\tCtrl+P"},
          {57606, "Print Setup..."},
          {0, ""},
          {57616, "Recent files"}}},
        {"Edit",
         {{57635, "Cut\tCtrl+X"},
          {57634, "Copy\tCtrl+C"},
          {57637, "Paste\tCtrl+V"},
          {0, ""},
          {32774, "&Insert line"},
          {32778, "&Delete selected lines"}}},
        {"View", {{59392, "ToolBar"}, {59393, "StatusBar"}}},
        {"Option", {{32779, "&Data check"}, {32776, "Settings"}, {32786, "Column"}}},
        {"(&W)Windows",
         {{57650, "(&D)Overlay"}, {57651, "(&T)Arrange"}, {57649, "(&R)Arrange icons"}}},
        {"Help", {{57664, "About..."}}},
    };
    return menu;
}

// The order here is the order of the buttons. Save (57603) has a menu entry and a key but no
// button.
const std::vector<int>& ToolBarButtons() {
    static const std::vector<int> buttons{57600, 57601, 57604, 57609, 57607, 0, 57635, 57634,
                                          57637, 0,     32776, 32779, 32786, 0, 57664};
    return buttons;
}

// An id repeats when its command has several keys, so a search by id must not stop at the first
// match: 57635 has Ctrl+X and Shift+Del, though its menu text shows only Ctrl+X.
const std::vector<Accelerator>& Accelerators() {
    // Undo (Ctrl+Z, Alt+Backspace) has no command; F6 and Shift+F6 move between panes.
    static const std::vector<Accelerator> keys{
        {57600, "Ctrl+N"}, {57601, "Ctrl+O"},        {57603, "Ctrl+S"}, {57607, "Ctrl+P"},
        {57643, "Ctrl+Z"}, {57643, "Alt+Backspace"}, {57635, "Ctrl+X"}, {57635, "Shift+Del"},
        {57634, "Ctrl+C"}, {57634, "Ctrl+Ins"},      {57637, "Ctrl+V"}, {57637, "Shift+Ins"},
        {57680, "F6"},     {57681, "Shift+F6"},
    };
    return keys;
}

}  // namespace ostrin_frames
