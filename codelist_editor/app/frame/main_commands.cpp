// The program's command table: every command with its menu text, keys and glyph (its status-bar
// prompt and tool tip come from the string table), the frame's two menus, the tool bar.
#include <vector>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/frame/main_frame.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "platform/ui/command_table.h"
#include "platform/ui/stock_glyphs.h"

namespace kelmo {
namespace {

using platform::ui::CommandDef;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
namespace stock = platform::ui::stock;

// A null text marks a command that stands in neither of the frame's menus. Such a row still
// supplies keys, as for Undo and the pane commands, or just a prompt. A semicolon separates
// alternative keys for one command, and fields left out at the end of a row are null.
constexpr CommandDef kCommands[] = {
    {ID_FILE_NEW, "(&N)New file", "Ctrl+N", stock::New},
    {ID_FILE_OPEN, "(&O)Open\xE2\x80\xA6", "Ctrl+O", stock::Open},
    {ID_FILE_CLOSE, "(&C)Close"},
    {ID_FILE_SAVE, "(S)Save", "Ctrl+S", stock::Save},
    {ID_FILE_SAVE_AS, "(&A)Save as"},
    {ID_FILE_PRINT, "Print...", "Ctrl+P", stock::Print},
    {ID_FILE_PRINT_SETUP, "Print Setup..."},
    {ID_FILE_PAGE_SETUP, "Page Setup"},
    {platform::ui::kIdFileMruFirst, "Recent File"},
    {ID_EDIT_UNDO, nullptr, "Ctrl+Z;Alt+Backspace"},
    {ID_EDIT_CUT, "Cut", "Ctrl+X;Shift+Del"},
    {ID_EDIT_COPY, "Copy", "Ctrl+C;Ctrl+Ins"},
    {ID_EDIT_PASTE, "Paste", "Ctrl+V;Shift+Ins"},
    {platform::ui::kIdNextPane, nullptr, "F6"},
    {platform::ui::kIdPrevPane, nullptr, "Shift+F6"},
    {ID_VIEW_TOOLBAR, "ToolBar"},
    {ID_VIEW_STATUS_BAR, "StatusBar"},
    {ID_WINDOW_CASCADE, "Cascade"},
    {ID_WINDOW_TILE_HORZ, "Tile"},
    {ID_WINDOW_ARRANGE, "Arrange Icons"},
    {ID_APP_ABOUT, "About...", nullptr, stock::About},
    // The commands of the tree's and the list views' context menus: there for their prompts.
    {ID_CODELIST_NEW, nullptr},
    {ID_CODELIST_INSERT, nullptr},
    {ID_CODELIST_DELETE, nullptr},
    {ID_CODELIST_PROPERTIES, nullptr},
    {ID_LAYER_NEW, nullptr},
    {ID_LAYER_INSERT, nullptr},
    {ID_LAYER_DELETE, nullptr},
    {ID_LAYER_PROPERTIES, nullptr},
    {ID_CODE_NEW, nullptr},
    {ID_CODE_INSERT, nullptr},
    {ID_CODE_DELETE, nullptr},
    {ID_CODE_PROPERTIES, nullptr},
    {ID_ATTRIBUTE_NEW, nullptr},
    {ID_ATTRIBUTE_INSERT, nullptr},
    {ID_ATTRIBUTE_DELETE, nullptr},
    {ID_ATTRIBUTE_PROPERTIES, nullptr},
    {ID_ATTRIBUTE_GOTO_CODES, nullptr},
};

// Both forms share their beginning and end. Without a document the menu has six entries, separator
// included; with one, five more go in between, which makes eleven. Each insert appends at the end,
// so the order of the two calls is the order in the menu.
MenuDef FileMenu(bool with_document) {
    MenuDef file{"(&F)File", {{ID_FILE_NEW}, {ID_FILE_OPEN}}};
    if (with_document)
        file.entries.insert(
            file.entries.end(),
            {{ID_FILE_CLOSE}, {ID_FILE_SAVE}, {ID_FILE_SAVE_AS}, {kSeparator}, {ID_FILE_PRINT}});
    // The recent files stand in place of their entry.
    file.entries.insert(file.entries.end(), {{ID_FILE_PRINT_SETUP},
                                             {ID_FILE_PAGE_SETUP},
                                             {kSeparator},
                                             {platform::ui::kIdFileMruFirst}});
    return file;
}

// Both menus copy these two definitions, so a change here shows with and without a document.
const MenuDef kView{"View", {{ID_VIEW_TOOLBAR}, {ID_VIEW_STATUS_BAR}}};
const MenuDef kHelp{"Help", {{ID_APP_ABOUT}}};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<MenuDef>& MainMenu() {
    static const std::vector<MenuDef> menu{FileMenu(false), kView, kHelp};
    return menu;
}

const std::vector<MenuDef>& DocumentMenu() {
    static const std::vector<MenuDef> menu{
        FileMenu(true),
        {"Edit", {{ID_EDIT_CUT}, {ID_EDIT_COPY}, {ID_EDIT_PASTE}}},
        kView,
        {"(&W)Windows", {{ID_WINDOW_CASCADE}, {ID_WINDOW_TILE_HORZ}, {ID_WINDOW_ARRANGE}}},
        kHelp,
    };
    return menu;
}

// The order here is the order on the bar. Each command listed has a glyph in kCommands, and a new
// button needs one there too.
const platform::ui::ToolBarDef kToolBar = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, kSeparator, ID_APP_ABOUT,
};

}  // namespace

// The commands go in first, because the menus and the tool bar name them by id alone and hold no
// text, keys or glyphs of their own. The status bar is created before its lock indicators are
// added, and the toggles come last, when both bars exist.
void CMainFrame::CreateCommands() {
    AddCommands(kCommands, Strings());
    SetMenu(IDR_MAINFRAME, BuildMenus(MainMenu()));
    // IDR_KELMOTYPE is also the id that the document template is made with, so the two must stay
    // the same.
    SetMenu(IDR_KELMOTYPE, BuildMenus(DocumentMenu()));
    QToolBar* bar = AddToolBar(kToolBar);
    CreateStatusBar();
    AddLockIndicators();
    AddBarToggles(bar);
}

}  // namespace kelmo
