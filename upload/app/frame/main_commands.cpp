// The program's command table: every command with its menu text, key and glyph (its status-bar
// prompt and tool tip come from the string table), the main menu and the tool bar.
#include <QToolBar>
#include <vector>

#include "platform/ui/command_table.h"
#include "upload/app/frame/main_frame.h"
#include "upload/app/frame/tool_bar_icons.h"
#include "upload/app/ulmar_strings.h"

namespace {

using platform::ui::CommandDef;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
using namespace ulmar;

// Fields stand in the order id, menu text, key, glyph; nullptr holds the key's place where a glyph
// follows, and a row may stop early. Glyphs are given as functions, so the constant table itself
// paints nothing: a QPixmap needs the application object first. The three rows without a glyph are
// the ones the tool bar leaves out.
constexpr CommandDef kCommands[] = {
    {ID_FILE_OPEN, "transfer files", "Ctrl+T", TransferFilesIcon},
    {ID_VIEW_APPLICATION, "view application and system", "Ctrl+V", ViewApplicationIcon},
    {ID_SAVE_CONFIGURATION, "Save configuration "},
    {ID_DELETE_APPLICATION, "delete application", nullptr, DeleteApplicationIcon},
    {ID_DELETE_SYSTEM_LANGUAGE, "delete system language", nullptr, DeleteSystemLanguageIcon},
    {ID_MEMORY_MANAGEMENT, "memory management", nullptr, MemoryManagementIcon},
    {ID_OFFLINE_MODE, "offline mode", nullptr, OfflineModeIcon},
    {ID_VIEW_TOOLBAR, "ToolBar"},
    {ID_VIEW_STATUS_BAR, "StatusBar"},
    {ID_PORT_SETTINGS, "port settings", nullptr, PortSettingsIcon},
    {ID_APP_ABOUT, "About...", nullptr, AboutIcon},
};

const std::vector<MenuDef>& Menus() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Entries carry only ids; wording and keys are changed in kCommands.
    static const std::vector<MenuDef> menus{
        {"Apply",
         {{ID_FILE_OPEN},
          {ID_VIEW_APPLICATION},
          {kSeparator},
          {ID_SAVE_CONFIGURATION},
          {kSeparator},
          {ID_DELETE_APPLICATION},
          {ID_DELETE_SYSTEM_LANGUAGE},
          {kSeparator},
          {ID_MEMORY_MANAGEMENT},
          {ID_OFFLINE_MODE}}},
        {"View", {{ID_VIEW_TOOLBAR}, {ID_VIEW_STATUS_BAR}}},
        {"instrument", {{ID_PORT_SETTINGS}}},
        {"Help", {{ID_APP_ABOUT}}},
    };
    return menus;
}

// Tool-bar buttons, in their order; no separators.
const platform::ui::ToolBarDef kToolBarButtons = {
    ID_FILE_OPEN,         ID_VIEW_APPLICATION, ID_DELETE_APPLICATION, ID_DELETE_SYSTEM_LANGUAGE,
    ID_MEMORY_MANAGEMENT, ID_OFFLINE_MODE,     ID_PORT_SETTINGS,      ID_APP_ABOUT,
};

}  // namespace

// Runs before CreateMenus and CreateToolBar, which name these commands by id; an id used there
// needs its row in kCommands.
void CMainFrame::CreateCommands() {
    AddCommands(kCommands, ulmar::Strings());
}

void CMainFrame::CreateMenus() {
    SetMenuBar(Menus());
}

void CMainFrame::CreateToolBar() {
    // The pointer is kept because OnCreate hands it to AddBarToggles afterwards.
    m_wndToolBar =
        AddToolBar(kToolBarButtons, platform::ui::kIdViewToolBar, ulmar::kToolBarButtonSize);
}
