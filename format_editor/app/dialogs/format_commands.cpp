#include "format_editor/app/dialogs/format_commands.h"

#include "format_editor/app/dialogs/dlg_appl_assign.h"
#include "format_editor/app/dialogs/dlg_format_properties.h"
#include "format_editor/app/pool/pool_commands.h"
#include "format_editor/app/settings/settings_commands.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/message_box.h"

namespace rosmet_dialogs {

void InstallTreeCommands() {
    CROSMETViewTree::Commands commands;
    commands.assign = [](CROSMETViewTree& tree, long code, int base) {
        CUTreeCtrl* items = tree.GetTree();
        CDlgApplAssign dialog(
            tree.GetDocFormat(), tree.GetTemplate(), code, base,
            [items](long item, int image) {
                if (items) items->SetImageByCode(image, item);
            },
            &tree);
        return dialog.DoModal() == platform::IDOK;
    };
    commands.attribute = [](CROSMETViewTree& tree) {
        rosmet::CDocFormat* data = tree.GetDocFormat();
        if (!data) return;
        CDlgFormatProperties dialog;
        dialog.SetFormat(&data->GetFormat(), data->GetFormat().GetName(), tree.GetDocument());
        dialog.DoModal();
    };
    commands.format_settings = OnFormatSettings;
    commands.default_settings = OnDefaultSettings;
    commands.pool_load = OnPoolLoad;
    commands.pool_save = OnPoolSave;
    commands.output_preview = OnOutputPreview;
    CROSMETViewTree::SetCommands(std::move(commands));
    CROSMETViewEdit::SetPropertiesSheet(ShowVariableSheet);
}

}  // namespace rosmet_dialogs
