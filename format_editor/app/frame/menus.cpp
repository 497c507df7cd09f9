/*
 * Supplies menus, tool bars and accelerator keys as literal tables; each function builds its
 * static vector on the first call and returns a reference to that one object. The tables are
 * joined by the numeric command id alone: 57603 is the Save item of the format menu, the third
 * button of the main tool bar and the Ctrl+S row. The key named after a tab in a menu text is only
 * a label, so it and the row in Accelerators must change together.
 */
#include "format_editor/app/frame/menus.h"

namespace rosmet_frames {

const std::vector<Menu>& MainMenu() {
    static const std::vector<Menu> menu{
        {"(&F)File",
         {{57600, "(&N)New file\tCtrl+N"},
          {57601, "(&O)Open\u2026\tCtrl+O"},
          {0, ""},
          {57606, "Printer setup"},
          {0, ""},
          {57616, "Open this document"}}},
        {"View", {{59392, "ToolBar"}, {59393, "StatusBar"}}},
        {"Help", {{57664, "About..."}}},
    };
    return menu;
}

// The item with id -1 is a popup: its children sit in the third member, not in the list around it.
const std::vector<Menu>& FormatMenu() {
    static const std::vector<Menu> menu{
        {"(&F)File",
         {{57600, "(&N)New file\tCtrl+N"},
          {57601, "(&O)Open\u2026\tCtrl+O"},
          {57602, "(&C)Close"},
          {0, ""},
          {57603, "(&S)Save\tCtrl+S"},
          {57604, "Save as"},
          {0, ""},
          {57616, "Open this document"},
          {0, ""},
          {57665, "(&x)exit"}}},
        {"View", {{59392, "ToolBar"}, {59393, "StatusBar"}}},
        {"Format",
         {{32796, "Assigned software "},
          {-1, "String pool", {{32794, "Load"}, {32795, "(&S)Save"}}},
          {0, ""},
          {32788, "Output preview"},
          {0, ""},
          {32823, "Attribute"}}},
        {"Option", {{32809, "Format"}, {0, ""}, {32808, "&Default"}}},
        {"(&W)Windows",
         {{57648, "New window"},
          {57650, "(&D)Overlay"},
          {57651, "(&T)Arrange"},
          {57649, "(&R)Arrange icons"}}},
        {"Help", {{57664, "About..."}}},
    };
    return menu;
}

const std::vector<Menu>& PreviewMenu() {
    static const std::vector<Menu> menu{
        {"(&F)File",
         {{57602, "(&C)Close"}, {0, ""}, {57607, "Print"}, {0, ""}, {57665, "(&x)exit"}}},
    };
    return menu;
}

// A 0 splits the ten buttons into groups of four, two, three and one.
const std::vector<int>& MainToolBarButtons() {
    static const std::vector<int> buttons{57600, 57601, 57603, 32788, 0, 32795, 32794,
                                          0,     32809, 32808, 32823, 0, 57664};
    return buttons;
}

const std::vector<int>& PreviewToolBarButtons() {
    static const std::vector<int> buttons{57602, 0, 57607};
    return buttons;
}

// 57680 and 57681 have keys but no menu item, so this table is the only place that names them.
const std::vector<Accelerator>& Accelerators() {
    static const std::vector<Accelerator> keys{
        {57600, "Ctrl+N"}, {57601, "Ctrl+O"}, {57607, "Ctrl+P"},
        {57603, "Ctrl+S"}, {57680, "F6"},     {57681, "Shift+F6"},
    };
    return keys;
}

}  // namespace rosmet_frames
