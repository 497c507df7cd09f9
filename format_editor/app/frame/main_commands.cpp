// The program's command table: every command with its menu text, keys and glyph (its status-bar
// prompt and tool tip come from the string table), the menus 128 (no document), 129 (format
// documents) and 134 (output previews), and the tool bars 128 and 134.
#include "format_editor/app/frame/main_commands.h"

#include "format_editor/app/frame/tool_bar_icons.h"
#include "format_editor/model/command_states.h"
#include "platform/ui/stock_glyphs.h"

namespace rosmet_frames {
namespace {

using platform::ui::CommandDef;
using platform::ui::kPopup;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
namespace stock = platform::ui::stock;

using namespace rosmet;  // the command ids

// The columns are command id, menu text, key sequence and glyph. A row that has a glyph but no key
// puts nullptr in the third column, and trailing columns may be left out. The menus and tool bars
// below hold ids alone, so a command listed there takes its text, key and glyph from its row here.
// An id used in several places, such as ID_FILE_SAVE, is therefore worded once.
constexpr CommandDef kCommands[] = {
    {ID_FILE_NEW, "(&N)New file", "Ctrl+N", stock::New},
    {ID_FILE_OPEN, "(&O)Open\u2026", "Ctrl+O", stock::Open},
    {ID_FILE_CLOSE, "(&C)Close", nullptr, CloseIcon},
    {ID_FILE_SAVE, "(&S)Save", "Ctrl+S", stock::Save},
    {ID_FILE_SAVE_AS, "Save as"},
    {ID_FILE_PRINT_SETUP, "Printer setup"},
    {ID_FILE_PRINT, "Print", "Ctrl+P", stock::Print},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_APP_EXIT, "(&x)exit"},
    {ID_VIEW_TOOLBAR, "ToolBar"},
    {ID_VIEW_STATUS_BAR, "StatusBar"},
    {ID_ASSIGNED_SOFTWARE, "Assigned software "},
    {ID_POOL_LOAD, "Load", nullptr, PoolLoadIcon},
    {ID_POOL_SAVE, "(&S)Save", nullptr, PoolSaveIcon},
    {ID_OUTPUT_PREVIEW, "Output preview", nullptr, stock::Sheet},
    {ID_ATTRIBUTE, "Attribute", nullptr, AttributeIcon},
    {ID_FORMAT_SETTINGS, "Format", nullptr, FormatSettingsIcon},
    {ID_DEFAULT_SETTINGS, "&Default", nullptr, DefaultSettingsIcon},
    {ID_CLEAR_STRING, "Clear string"},
    {ID_WINDOW_NEW, "New window"},
    {ID_WINDOW_CASCADE, "(&D)Overlay"},
    {ID_WINDOW_TILE_HORZ, "(&T)Arrange"},
    {ID_WINDOW_ARRANGE, "(&R)Arrange icons"},
    {ID_APP_ABOUT, "About...", nullptr, stock::About},
    // Keys of the accelerator table without a menu entry.
    {ID_NEXT_PANE, "", "F6"},
    {ID_PREV_PANE, "", "Shift+F6"},
};

// The menus 128 and 129 have in common.
const MenuDef kViewMenu{"View", {{ID_VIEW_TOOLBAR}, {ID_VIEW_STATUS_BAR}}};
// MainMenu and FormatMenu copy this and kViewMenu into their own vectors on their first call. That
// call must come after this file's namespace-scope objects are constructed, so not from a static
// initializer in another file.
const MenuDef kHelpMenu{"Help", {{ID_APP_ABOUT}}};

}  // namespace

// The span views the static array without copying it, so it stays valid for the whole run.
// CMainFrame::OnCreate registers the commands before it builds the menus that refer to them by id.
std::span<const platform::ui::CommandDef> Commands() {
    return kCommands;
}

// The vector is built on the first call and the same object is returned from then on, so a caller
// may keep the reference. Items appear in the order written.
const std::vector<MenuDef>& MainMenu() {
    static const std::vector<MenuDef> menu{
        {"(&F)File",
         {{ID_FILE_NEW},
          {ID_FILE_OPEN},
          {kSeparator},
          {ID_FILE_PRINT_SETUP},
          {kSeparator},
          {ID_FILE_MRU_FILE1}}},
        kViewMenu,
        kHelpMenu,
    };
    return menu;
}

// A kPopup item carries its title and a nested item list in place of a command id, as the string
// pool's load and save show.
const std::vector<MenuDef>& FormatMenu() {
    static const std::vector<MenuDef> menu{
        {"(&F)File",
         {{ID_FILE_NEW},
          {ID_FILE_OPEN},
          {ID_FILE_CLOSE},
          {kSeparator},
          {ID_FILE_SAVE},
          {ID_FILE_SAVE_AS},
          {kSeparator},
          {ID_FILE_MRU_FILE1},
          {kSeparator},
          {ID_APP_EXIT}}},
        kViewMenu,
        {"Format",
         {{ID_ASSIGNED_SOFTWARE},
          {kPopup, "String pool", {{ID_POOL_LOAD}, {ID_POOL_SAVE}}},
          {kSeparator},
          {ID_OUTPUT_PREVIEW},
          {kSeparator},
          {ID_ATTRIBUTE}}},
        {"Option", {{ID_FORMAT_SETTINGS}, {kSeparator}, {ID_DEFAULT_SETTINGS}}},
        {"(&W)Windows",
         {{ID_WINDOW_NEW}, {ID_WINDOW_CASCADE}, {ID_WINDOW_TILE_HORZ}, {ID_WINDOW_ARRANGE}}},
        kHelpMenu,
    };
    return menu;
}

// It leaves out the View and Help menus that the other two share.
const std::vector<MenuDef>& PreviewMenu() {
    static const std::vector<MenuDef> menu{
        {"(&F)File", {{ID_FILE_CLOSE}, {kSeparator}, {ID_FILE_PRINT}, {kSeparator}, {ID_APP_EXIT}}},
    };
    return menu;
}

// This is a flat list in display order with kSeparator between groups: ten buttons in groups of
// four, two, three and one. Each id used here has a glyph in kCommands; a new button needs one
// there too.
const platform::ui::ToolBarDef& MainToolBar() {
    static const platform::ui::ToolBarDef buttons{
        ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE, ID_OUTPUT_PREVIEW,  kSeparator,
        ID_POOL_SAVE, ID_POOL_LOAD, kSeparator,   ID_FORMAT_SETTINGS, ID_DEFAULT_SETTINGS,
        ID_ATTRIBUTE, kSeparator,   ID_APP_ABOUT};
    return buttons;
}

// Close and Print are the commands this bar shares with PreviewMenu, in the same order.
const platform::ui::ToolBarDef& PreviewToolBar() {
    static const platform::ui::ToolBarDef buttons{ID_FILE_CLOSE, kSeparator, ID_FILE_PRINT};
    return buttons;
}

}  // namespace rosmet_frames
