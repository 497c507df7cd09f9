// The frame's id-to-handler table of the dialogs behind the format tree's and the editor's
// commands, with the handlers that are not the pool's or the settings'.
#include "format_editor/app/dialogs/format_commands.h"

#include "format_editor/app/dialogs/dlg_appl_assign.h"
#include "format_editor/app/dialogs/dlg_format_properties.h"
#include "format_editor/app/pool/pool_commands.h"
#include "format_editor/app/settings/settings_commands.h"
#include "format_editor/model/command_states.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/message_box.h"

namespace rosmet_dialogs {
namespace {

// "Assigned software": the edited string first, then the dialog over the selected item; the
// editor takes the string's application ids again after OK and after Cancel.
void OnAssignedSoftware(CROSMETViewTree& tree) {
    if (!tree.ApplySelection()) return;
    const long code = tree.GetTree()->GetSelectedCode();
    CUTreeCtrl* items = tree.GetTree();
    CDlgApplAssign dialog(
        tree.GetDocFormat(), tree.GetTemplate(), code, 11000000,
        [items](long item, int image) {
            if (items) items->SetImageByCode(image, item);
        },
        &tree);
    if (dialog.DoModal() == platform::IDOK && tree.GetDocument())
        tree.GetDocument()->SetModifiedFlag(true);
    tree.ShowApplicationIds(code);
}

void OnAttribute(CROSMETViewTree& tree) {
    rosmet::CDocFormat* data = tree.GetDocFormat();
    if (!data) return;
    CDlgFormatProperties dialog;
    dialog.SetFormat(&data->GetFormat(), data->GetFormat().GetName(), tree.GetDocument());
    dialog.DoModal();
}

// Format settings: OK changes the format, and the pane shows the string with the new settings.
void OnFormatSettingsCommand(CROSMETViewTree& tree) {
    if (!OnFormatSettings(tree)) return;
    if (tree.GetDocument()) tree.GetDocument()->SetModifiedFlag(true);
    if (CROSMETViewEdit* edit = tree.EditView()) edit->UpdatePane();
}

// The options of the variable the editor of the tree's frame asks for.
void OnVariableProperties(CROSMETViewTree& tree) {
    CROSMETViewEdit* edit = tree.EditView();
    rosmet::CROSMETEditVar* var = edit ? edit->PropertiesVariable() : nullptr;
    if (var && ShowVariableSheet(edit, *var)) edit->OnVariableChanged();
}

struct FrameCommand {
    int id;
    void (*handler)(CROSMETViewTree&);
};

constexpr FrameCommand kFrameCommands[] = {
    {rosmet::ID_ASSIGNED_SOFTWARE, &OnAssignedSoftware},
    {rosmet::ID_ATTRIBUTE, &OnAttribute},
    {rosmet::ID_FORMAT_SETTINGS, &OnFormatSettingsCommand},
    {rosmet::ID_DEFAULT_SETTINGS, &OnDefaultSettings},
    {rosmet::ID_POOL_LOAD, &OnPoolLoad},
    {rosmet::ID_POOL_SAVE, &OnPoolSave},
    {rosmet::ID_OUTPUT_PREVIEW, &OnOutputPreview},
    {rosmet::ID_VARIABLE_PROPERTIES, &OnVariableProperties},
};

const FrameCommand* FindFrameCommand(int id) {
    for (const FrameCommand& command : kFrameCommands)
        if (command.id == id) return &command;
    return nullptr;
}

}  // namespace

bool RunFrameCommand(int id, CROSMETViewTree& tree) {
    const FrameCommand* command = FindFrameCommand(id);
    if (!command) return false;
    // A command reached while its rule disables it (a key, a call) does nothing.
    if (!rosmet::IsTreeCommand(id) || tree.IsCommandEnabled(id)) command->handler(tree);
    return true;
}

}  // namespace rosmet_dialogs
