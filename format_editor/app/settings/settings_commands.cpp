/*
 * Builds each settings sheet on the stack from its pages, runs it modally and, for the format and
 * variable sheets, returns true only when OK closed it and a page noted a change.
 */
#include "format_editor/app/settings/settings_commands.h"

#include "format_editor/app/settings/format_pages.h"
#include "format_editor/app/settings/variable_pages.h"
#include "format_editor/model/format_editor_strings.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "platform/message_box.h"

namespace rosmet_dialogs {

// The pages go after the sheet: it gives them back before its window goes.
bool OnFormatSettings(CROSMETViewTree& tree) {
    CFormatScalesPage scales;
    CFormatUnitsPage units;
    CFormatDefaultsPage defaults;
    CRosmetPropertySheet sheet(rosmet::IDS_SHEET_SETUP, &tree, &tree);
    sheet.AddPage(&scales);
    sheet.AddPage(&units);
    sheet.AddPage(&defaults);
    return sheet.DoModal() == platform::IDOK && sheet.Changed();
}

void OnDefaultSettings(CROSMETViewTree& tree) {
    CROSMETExportDefaultsPage exports;
    CROSMETVariableFlagsPage flags;
    CRosmetPropertySheet sheet(rosmet::IDS_SHEET_DEFAULTS, &tree, &tree);
    sheet.AddPage(&exports);
    sheet.AddPage(&flags);
    sheet.DoModal();
}

bool ShowVariableSheet(QWidget* owner, rosmet::CROSMETEditVar& var) {
    // An owner of another class gives a null view, and the pages then get no format and no
    // template from the sheet.
    auto* view = dynamic_cast<CROSMETViewEdit*>(owner);
    CROSMETExpVarPage variable;
    CROSMETVariableFlagsPage flags;
    CRosmetPropertySheet sheet(rosmet::IDS_SHEET_VARIABLE, view, owner);
    // Set before DoModal, because the page's OnInitDialog calls SetVariable(nullptr), which
    // reloads the pointer given here.
    variable.SetVariable(&var);
    // Hides the apply-to-all group and keeps this variable's flags from being saved as defaults.
    flags.m_bShowApply = false;
    flags.SetVariable(&var);
    sheet.AddPage(&variable);
    sheet.AddPage(&flags);
    return sheet.DoModal() == platform::IDOK && sheet.Changed();
}

}  // namespace rosmet_dialogs
