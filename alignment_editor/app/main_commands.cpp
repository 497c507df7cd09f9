// The program's command table: every command with its menu text, key and glyph (the tool bar's
// prompts and tool tips come from the string table), menu 128 and tool bar 128.
#include <QToolBar>
#include <vector>

#include "alignment_editor/app/dorvek_icon.h"
#include "alignment_editor/app/dorvek_strings.h"
#include "alignment_editor/app/main_frame.h"
#include "platform/ui/command_table.h"

namespace {

using platform::ui::CommandDef;
using platform::ui::kIdViewStatusBar;
using platform::ui::kIdViewToolBar;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
using namespace dorvek;

// The menu's commands, then the accelerators of a generated single-document program.
constexpr CommandDef kCommands[] = {
    {ID_DATA_ALIGNMENT, "Horizental Alighnment(&H)", nullptr, ui::AlignmentGlyph},
    {ID_DATA_COMMUNICATION, "Data Communication(&T)", nullptr, ui::CommunicationGlyph},
    {kIdViewToolBar, "Toolbar(&T)"},
    {kIdViewStatusBar, "Statusbar(&S)"},
    {ID_APP_ABOUT, "About DORVEK (&A)...", nullptr, ui::AboutGlyph},
    {ID_FILE_NEW, "New", "Ctrl+N"},
    {ID_FILE_OPEN, "Open", "Ctrl+O"},
    {ID_FILE_PRINT_SETUP, "Print Setup"},
    {ID_FILE_SAVE, "Save", "Ctrl+S"},
    {ID_FILE_PRINT, "Print", "Ctrl+P"},
};

const std::vector<MenuDef>& Menus() {
    static const std::vector<MenuDef> menus{
        {"Data(&P)", {{ID_DATA_ALIGNMENT}, {ID_DATA_COMMUNICATION}}},
        {"View(&V)", {{kIdViewToolBar}, {kIdViewStatusBar}}},
        {"Help(&H)", {{ID_APP_ABOUT}}},
    };
    return menus;
}

const platform::ui::ToolBarDef kToolBarButtons = {ID_DATA_COMMUNICATION, ID_DATA_ALIGNMENT,
                                                  kSeparator, ID_APP_ABOUT};

}  // namespace

void CMainFrame::CreateCommands() {
    AddCommands(kCommands, dorvek::Strings());
}

void CMainFrame::CreateMenus() {
    SetMenuBar(Menus());
}

void CMainFrame::CreateToolBar() {
    m_toolBar = AddToolBar(kToolBarButtons);
}
