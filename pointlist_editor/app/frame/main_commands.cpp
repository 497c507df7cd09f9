// The program's command table: every command with its menu text, keys (accelerators 128) and
// glyph; menus 128 and 129, tool bar 128 and the grid's pop-up menu 130 as data over its ids.
#include <QMenu>
#include <vector>

#include "platform/ui/command_table.h"
#include "platform/ui/stock_glyphs.h"
#include "pointlist_editor/app/frame/main_frame.h"
#include "pointlist_editor/app/frame/tool_bar_icons.h"
#include "pointlist_editor/app/logic/command_ids.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"

namespace {

using platform::ui::CommandDef;
using platform::ui::kIdViewStatusBar;
using platform::ui::kIdViewToolBar;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
using platform::ui::MenuEntry;
namespace stock = platform::ui::stock;
using namespace ostrin;
using namespace ostrin_app;

constexpr CommandDef kCommands[] = {
    {ID_FILE_NEW, "(&N)New file", "Ctrl+N", stock::New},
    {ID_FILE_OPEN, "(&O)Open\u2026", "Ctrl+O", stock::Open},
    {ID_FILE_CLOSE, "(&C)Close"},
    {ID_FILE_SAVE, "(&S)Save", "Ctrl+S"},
    {ID_FILE_SAVE_AS, "(&A)Save as", nullptr, stock::Save},
    {ID_FILE_PRINT_PREVIEW, "Preview", nullptr, PreviewIcon},
    {ID_FILE_PRINT, "Print...", "Ctrl+P", stock::Print},
    {ID_FILE_PRINT_SETUP, "Print Setup..."},
    {ID_FILE_MRU_FILE1, "Recent files"},
    {ID_EDIT_CUT, "Cut", "Ctrl+X;Shift+Del", stock::Cut},
    {ID_EDIT_COPY, "Copy", "Ctrl+C;Ctrl+Ins", stock::Copy},
    {ID_EDIT_PASTE, "Paste", "Ctrl+V;Shift+Ins", stock::Paste},
    {ID_EDIT_UNDO, "", "Ctrl+Z;Alt+Backspace"},
    {ID_INSERT_LINE, "&Insert line"},
    {ID_DELETE_LINES, "&Delete selected lines"},
    {kIdViewToolBar, "ToolBar"},
    {kIdViewStatusBar, "StatusBar"},
    {ID_DATA_CHECK, "&Data check", nullptr, DataCheckIcon},
    {ID_SETTINGS, "Settings", nullptr, SettingsIcon},
    {ID_COLUMN, "Column", nullptr, ColumnIcon},
    {ID_WINDOW_CASCADE, "(&D)Overlay"},
    {ID_WINDOW_TILE_HORZ, "(&T)Arrange"},
    {ID_WINDOW_ARRANGE, "(&R)Arrange icons"},
    {ID_APP_ABOUT, "About...", nullptr, stock::About},
    {ID_NEXT_PANE, "", "F6"},
    {ID_PREV_PANE, "", "Shift+F6"},
};

const std::vector<MenuDef>& MainMenu() {
    static const std::vector<MenuDef> menus{
        {"(&F)File",
         {{ID_FILE_NEW},
          {ID_FILE_OPEN},
          {kSeparator},
          {ID_FILE_PRINT_SETUP},
          {kSeparator},
          {ID_FILE_MRU_FILE1}}},
        {"View", {{kIdViewToolBar}, {kIdViewStatusBar}}},
        {"Help", {{ID_APP_ABOUT}}},
    };
    return menus;
}

const std::vector<MenuDef>& PointListMenu() {
    static const std::vector<MenuDef> menus{
        {"(&F)File",
         {{ID_FILE_NEW},
          {ID_FILE_OPEN},
          {ID_FILE_CLOSE},
          {ID_FILE_SAVE},
          {ID_FILE_SAVE_AS},
          {kSeparator},
          {ID_FILE_PRINT_PREVIEW},
          {ID_FILE_PRINT},
          {ID_FILE_PRINT_SETUP},
          {kSeparator},
          {ID_FILE_MRU_FILE1}}},
        {"Edit",
         {{ID_EDIT_CUT},
          {ID_EDIT_COPY},
          {ID_EDIT_PASTE},
          {kSeparator},
          {ID_INSERT_LINE},
          {ID_DELETE_LINES}}},
        {"View", {{kIdViewToolBar}, {kIdViewStatusBar}}},
        {"Option", {{ID_DATA_CHECK}, {ID_SETTINGS}, {ID_COLUMN}}},
        {"(&W)Windows", {{ID_WINDOW_CASCADE}, {ID_WINDOW_TILE_HORZ}, {ID_WINDOW_ARRANGE}}},
        {"Help", {{ID_APP_ABOUT}}},
    };
    return menus;
}

// Menu 130: texts of its own where they differ from the menu bar's (no keys), and Column
// under its own id. Its entries of their own text lie outside the frame, so the update pass
// leaves them enabled; the view greys Delete while the grid's selection is switched off.
const std::vector<MenuEntry>& PopupEntries() {
    static const std::vector<MenuEntry> entries{
        {ID_EDIT_CUT, "Cut"},
        {ID_EDIT_COPY, "Copy"},
        {ID_EDIT_PASTE, "Paste"},
        {ID_INSERT_LINE},
        {ID_DELETE_LINES, "&Delete selected lines"},
        {ID_DATA_CHECK},
        {ID_SETTINGS},
        {ID_COLUMN_POPUP, "Column"},
    };
    return entries;
}

const platform::ui::ToolBarDef kToolBar = {
    ID_FILE_NEW,   ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_PRINT_PREVIEW,
    ID_FILE_PRINT, kSeparator,   ID_EDIT_CUT,     ID_EDIT_COPY,
    ID_EDIT_PASTE, kSeparator,   ID_SETTINGS,     ID_DATA_CHECK,
    ID_COLUMN,     kSeparator,   ID_APP_ABOUT,
};

}  // namespace

void CMainFrame::CreateCommands() {
    AddCommands(kCommands, ostrin::Strings());
    // Undo has a key but no handler: it stays greyed.
    SetUpdateHandler(ID_EDIT_UNDO, [](platform::ui::CmdUI& ui) { ui.Enable(false); });
}

void CMainFrame::CreateMenus() {
    SetMenu(IDR_MAINFRAME_MENU, BuildMenus(MainMenu()));
    SetMenu(IDR_OSTRINTYPE_MENU, BuildMenus(PointListMenu()));
    m_popup.reset(BuildContextMenu(PopupEntries(), nullptr));
    m_popup->setObjectName(QString::number(IDR_POPUP_MENU));
}

void CMainFrame::CreateToolBar() {
    m_wndToolBar = AddToolBar(kToolBar);
}
