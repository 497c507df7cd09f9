// The format tree's commands: the state of each from the Qt-free rule, "Clear string" (the one
// the view runs itself), the application ids after an assignment, and the context menu 132 made
// from the frame's commands.
#include <QMenu>

#include "format_editor/model/command_states.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/utility.h"
#include "format_editor/views/print_commands.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/ui/command_frame.h"

using rosmet::WString;

namespace {

using platform::ui::kPopup;
using platform::ui::kSeparator;

// Context menu 132, its first popup "Tree view menu"; each entry carries its own text, as the
// menu's texts differ from the menu bar's.
const std::vector<platform::ui::MenuEntry>& TreeViewMenu() {
    static const std::vector<platform::ui::MenuEntry> menu{
        {rosmet::ID_ASSIGNED_SOFTWARE, "Assigned software"},
        {kPopup,
         "String pool",
         {{rosmet::ID_POOL_LOAD, "Load"}, {rosmet::ID_POOL_SAVE, "(&S)Save"}}},
        {kSeparator},
        {kPopup,
         "Option",
         {{rosmet::ID_FORMAT_SETTINGS, "Format"},
          {kSeparator},
          {rosmet::ID_DEFAULT_SETTINGS, "&Default"}}},
        {kSeparator},
        {rosmet::ID_OUTPUT_PREVIEW, "Output preview"},
        {kSeparator},
        {rosmet::ID_CLEAR_STRING, "Clear string"},
    };
    return menu;
}

}  // namespace

rosmet::TreeCommandState CROSMETViewTree::CommandState() const {
    rosmet::TreeCommandState state;
    state.current_code = m_nCurrentCode;
    state.has_pool = rosmet::App().m_pStringPool != nullptr;
    state.has_format = m_pDocFormat != nullptr;
    if (!m_pTree) return state;
    state.selected_level = m_pTree->GetSelectedLevel();
    if (m_pTemplate && m_pDocFormat) {
        const long slot = rosmet::AssignableSlot(state.selected_level, m_pTree->GetSelectedCode(),
                                                 m_pTree->GetSelectedParentCode(),
                                                 m_pTree->GetSelectedRootCode());
        state.slot_has_text = rosmet::SlotHasText(*m_pTemplate, *m_pDocFormat, slot);
    }
    return state;
}

bool CROSMETViewTree::IsCommandEnabled(int id) const {
    return rosmet::IsTreeCommandEnabled(id, CommandState());
}

bool CROSMETViewTree::OnCmdMsg(int id) {
    if (id != ID_CLEAR_STRING) return false;
    OnClearString();
    return true;
}

bool CROSMETViewTree::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    // The tree prints nothing: Ctrl+P prints the editor or the pane while it has the focus.
    if (rosmet_print::IsPrintCommand(ui.id)) {
        ui.Enable(false);
        return true;
    }
    if (!rosmet::IsTreeCommand(ui.id)) return false;
    ui.Enable(IsCommandEnabled(ui.id));
    return true;
}

void CROSMETViewTree::OnClearString() {
    OnDeleteString();
}

void CROSMETViewTree::ShowApplicationIds(long code) {
    int base = 0, id = 0, number = 0;
    SplitItemCode(static_cast<int>(code), base, id, number);
    CROSMETViewEdit* edit = EditView();
    if (number <= 0 || !edit || !m_pDocFormat) return;
    WString text, vars, ids;
    m_pDocFormat->GetFormatString(static_cast<uint32_t>(code), text, vars, ids);
    edit->SetApplicationIds(ids);
}

void CROSMETViewTree::OnRButtonDown(QPoint point) {
    if (!m_menu) {
        auto* frame = dynamic_cast<platform::ui::CommandFrame*>(window());
        if (!frame) return;
        m_menu.reset(frame->BuildContextMenu(TreeViewMenu(), this));
        m_menu->setTitle(QStringLiteral("Tree view menu"));
    }
    const QPoint at = m_bMenuPointInScreen ? point : viewport()->mapToGlobal(point);
    // The frame's update pass sets each entry's state as the menu opens.
    m_menu->popup(at);
}
