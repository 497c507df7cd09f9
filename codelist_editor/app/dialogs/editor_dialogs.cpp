/*
 * Supplies the runners that open the real dialogs and sheets, and asks the question before a
 * deletion. Each runner builds its window on the stack, runs it modally and returns its result, so
 * the window is gone by the time the caller gets the answer.
 */
#include "codelist_editor/app/dialogs/editor_dialogs.h"

#include "codelist_editor/app/dialogs/dlg_code.h"
#include "codelist_editor/app/dialogs/dlg_layer.h"
#include "codelist_editor/app/dialogs/ps_attribute.h"
#include "codelist_editor/app/dialogs/ps_codelist.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

namespace kelmo {

EditorDialogs DefaultEditorDialogs() {
    EditorDialogs dialogs;
    dialogs.codelist_sheet = [](CCLObjectManager* om, QWidget* parent) {
        CPSCodelist sheet(om, parent);
        return sheet.DoModal();
    };
    dialogs.layer_dialog = [](CCLObjectManager* om, QWidget* parent) {
        CDlgLayer dialog(om, parent);
        return dialog.DoModal();
    };
    dialogs.code_dialog = [](CCLObjectManager* om, QWidget* parent) {
        CDlgCode dialog(om, parent);
        return dialog.DoModal();
    };
    dialogs.attribute_sheet = [](CCLObjectManager* om, QWidget* parent) {
        CPSAttribute sheet(om, 0, parent);
        return sheet.DoModal();
    };
    return dialogs;
}

int DeleteQuestion(unsigned kind_id, const std::string& name) {
    // Must stay a named object: it lasts until the return expression is done, so the bracket
    // encloses the whole time the message box is up.
    const ActiveBracket active;
    return platform::MessageBox(
        {FormatText(Strings().Load(IDS_DELETE_QUESTION), {Strings().Load(kind_id), name}),
         Strings().Load(IDS_APP_TITLE), platform::MB_OKCANCEL | platform::MB_ICONQUESTION,
         IDS_DELETE_QUESTION});
}

}  // namespace kelmo
