// The program's command table: every command of the menu, the accelerators and the tool bar
// with its text, keys and glyph (the tool tips come from the string table), the main menu and
// the tool bar as data; and the commands the frame carries out itself.
#include <QAction>
#include <QSplitter>
#include <algorithm>
#include <vector>

#include "data_exchange/app/core/command_ids.h"
#include "data_exchange/app/core/command_states.h"
#include "data_exchange/app/document/travan_doc.h"
#include "data_exchange/app/frame/main_frame.h"
#include "data_exchange/app/frame/my_tool_bar.h"
#include "data_exchange/app/frame/tool_bar_glyphs.h"
#include "data_exchange/app/travan_strings.h"
#include "data_exchange/app/tree/drive_view.h"
#include "platform/ui/command_table.h"
#include "platform/ui/stock_glyphs.h"

namespace {

using platform::ui::CommandDef;
using platform::ui::kSeparator;
using platform::ui::MenuDef;
using namespace travan;

// The edit commands and the pane keys have an empty text and stand in no menu; they are here so
// that their keys exist. A command needs its row here as well as its id in Menus() or kToolBar,
// since those two hold ids alone.
constexpr CommandDef kCommands[] = {
    {ID_VIEW_FILE, "&View file(L)"},
    {ID_COPY, "&Copy©", nullptr, platform::ui::stock::Copy},
    {ID_MOVE, "&Move(M)", nullptr, MoveGlyph},
    {ID_DELETE, "&Delete(D)", nullptr, DeleteGlyph},
    {ID_NEW_FOLDER, "&New folder(N)"},
    {ID_RENAME, "&Rename(R)"},
    {ID_VIEW_TOOLBAR, "&Toolbar(T)"},
    {ID_VIEW_ADDRESS_BAR, "&Address bar(D)", nullptr, nullptr, true},
    {ID_VIEW_STATUS_BAR, "&Status Bar(S)"},
    {ID_UPDATE, "&Update instrument/files(U)", nullptr, UpdateGlyph},
    {ID_PORT_SETTINGS, "&Port settings(P)…"},
    {ID_APP_ABOUT, "&About..."},
    // Accelerators without a menu entry.
    {ID_FILE_NEW, "", "Ctrl+N"},
    {ID_FILE_OPEN, "", "Ctrl+O"},
    {ID_FILE_SAVE, "", "Ctrl+S"},
    {ID_EDIT_UNDO, "", "Ctrl+Z;Alt+Backspace"},
    {ID_EDIT_CUT, "", "Ctrl+X;Shift+Del"},
    {ID_EDIT_COPY, "", "Ctrl+C;Ctrl+Ins"},
    {ID_EDIT_PASTE, "", "Ctrl+V;Shift+Ins"},
    {ID_NEXT_PANE, "", "F6"},
    {ID_PREV_PANE, "", "Shift+F6"},
};

// Built once, at the first call, and handed out by reference afterwards; the entries carry only
// ids, so a text is changed in kCommands.
const std::vector<MenuDef>& Menus() {
    static const std::vector<MenuDef> menus{
        {"&File(F)",
         {{ID_VIEW_FILE},
          {kSeparator},
          {ID_COPY},
          {ID_MOVE},
          {ID_DELETE},
          {kSeparator},
          {ID_NEW_FOLDER},
          {ID_RENAME}}},
        {"&View(V)", {{ID_VIEW_TOOLBAR}, {ID_VIEW_ADDRESS_BAR}, {ID_VIEW_STATUS_BAR}}},
        {"&Options(O)", {{ID_UPDATE}, {ID_PORT_SETTINGS}}},
        {"&Help(H)", {{ID_APP_ABOUT}}},
    };
    return menus;
}

// The bitmap buttons, left to right.
const platform::ui::ToolBarDef kToolBar = {ID_MOVE, ID_COPY, ID_DELETE, ID_UPDATE};

}  // namespace

// Runs in the constructor before OnCreate: the tool bar looks up its actions while it is built,
// and an id without an action would get no button.
void CMainFrame::CreateCommands() {
    AddCommands(kCommands, travan::Strings());
    SetMenuBar(Menus());
}

CMyToolBar* CMainFrame::CreateToolBar(QWidget* parent) {
    return new CMyToolBar(kToolBar, *this, parent);
}

// True means the command is dealt with here; an id outside the switch goes on to the base class.
bool CMainFrame::OnFrameCmdMsg(int id) {
    switch (id) {
        case ID_VIEW_ADDRESS_BAR:
            // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also
            // be false while the frame is not shown.
            m_pAddressBar->setVisible(m_pAddressBar->isHidden());
            return true;
        case ID_PORT_SETTINGS:
            OnPortSettings();
            return true;
        case ID_NEXT_PANE:
        case ID_PREV_PANE:
            OnNextPane(id == ID_NEXT_PANE);
            return true;
        default:
            return DocumentFrame::OnFrameCmdMsg(id);
    }
}

bool CMainFrame::OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) {
    switch (ui.id) {
        case ID_VIEW_ADDRESS_BAR:
            ui.Enable();
            ui.SetCheck(!m_pAddressBar->isHidden());
            return true;
        case ID_UPDATE:
        case ID_PORT_SETTINGS:
            // Without a document no driver counts as busy; otherwise one busy driver on any
            // instrument is what the rule for both commands gets to see.
            ui.Enable(IsDriverCommandEnabled(
                ui.id, m_pDocument && m_pDocument->Instruments().AnyDriverBusy()));
            return true;
        case ID_EDIT_UNDO:
        case ID_EDIT_CUT:
        case ID_EDIT_COPY:
        case ID_EDIT_PASTE:
            // The program has none of them: their keys stay with the focused control.
            ui.Enable(false);
            return true;
        default:
            return DocumentFrame::OnFrameUpdateCmdUI(ui);
    }
}

void CMainFrame::OnUpdateFrameUI() {
    // The panes are made before the tool bar, so the pointer is still null while they are being
    // set up.
    if (m_pToolBar) m_pToolBar->UpdateHoverState();
}

void CMainFrame::OnNextPane(bool next) {
    const int count = m_pSplitter->count();
    auto* active = dynamic_cast<CDriveViewEx*>(GetActiveView());
    // indexOf gives -1 when no pane of the splitter is active; the count then starts from the
    // first pane.
    const int at = std::max(m_pSplitter->indexOf(active), 0);
    // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from being
    // negative. With two panes, going back from 0 gives (0 + 1) % 2 = 1 and going on from 1 gives
    // 2 % 2 = 0, so both keys swap the panes.
    auto* target =
        dynamic_cast<CDriveViewEx*>(m_pSplitter->widget((at + (next ? 1 : count - 1)) % count));
    if (!target) return;
    // Qt gives the keyboard focus only within the active window, so the active view is set
    // explicitly as well.
    target->setFocus(Qt::OtherFocusReason);
    SetActiveView(target);
}
