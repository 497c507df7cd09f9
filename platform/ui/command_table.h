#pragma once
// A program's commands, menus and tool bars as data: one table of command ids that the frame
// kit (command_frame.h) turns into actions, menus and buttons. No Qt here but the name of the
// icon type, so that a program's tables and its enabling rules stay free of Qt.
//
//     constexpr platform::ui::CommandDef kCommands[] = {
//         {ID_FILE_OPEN, "transfer files", "Ctrl+T", TransferFilesIcon},
//         {platform::ui::kIdViewToolBar, "ToolBar"},
//         {ID_EDIT_COPY, "Copy", "Ctrl+C;Ctrl+Ins", platform::ui::stock::Copy},
//     };
//     const std::vector<platform::ui::MenuDef> kMenus = {
//         {"Apply", {{ID_FILE_OPEN}, {platform::ui::kSeparator}, {ID_OFFLINE_MODE}}},
//         {"Format", {{platform::ui::kPopup, "String pool", {{32794}, {32795}}}}},
//     };
//     const std::vector<int> kToolBar = {ID_FILE_OPEN, 0, ID_APP_ABOUT};  // 0: a separator
//
// A command's status-bar prompt and its tool tip come from the program's string table under
// the command's id: the prompt, then after "\n" the tool tip.
#include <vector>

class QIcon;

namespace platform::ui {

// The framework's command ids the kit handles itself; the ids of the standard tool bar and
// status bar windows are the same numbers.
enum StandardCommand : int {
    kIdViewToolBar = 59392,    // ID_VIEW_TOOLBAR, the tool bar's window id 0xE800
    kIdViewStatusBar = 59393,  // ID_VIEW_STATUS_BAR, the status bar's window id 0xE801
};

// The update pass of one command: a target that knows the command sets its state through
// Enable and SetCheck (which mark it handled).
struct CmdUI {
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool handled = false;

    void Enable(bool on = true) {
        enabled = on;
        handled = true;
    }
    void SetCheck(bool on = true) {
        checked = on;
        handled = true;
    }
};

struct CommandDef {
    int id;
    const char* text;                // the menu text with its "&" marks, without the key
    const char* shortcut = nullptr;  // key sequences in Qt's text form, ";" between several
    QIcon (*glyph)() = nullptr;      // the tool-bar and menu icon, none when null
    bool checkable = false;          // the update pass sets its check mark
};

inline constexpr int kSeparator = 0;
inline constexpr int kPopup = -1;

// An entry of a menu: a command of the table (its text and icon come from there), a separator
// (kSeparator), or a popup (kPopup) with its title and entries.
struct MenuEntry {
    int id;
    const char* text = nullptr;  // a popup's title; for a command, a text of its own here
    std::vector<MenuEntry> entries = {};
};

struct MenuDef {
    const char* title;
    std::vector<MenuEntry> entries;
};

// The tool bar's buttons in order, kSeparator between groups.
using ToolBarDef = std::vector<int>;

}  // namespace platform::ui
