/*
 * Moves format strings between the format document, the editor and the shared string pool, and
 * opens a text preview of the whole format. Loading goes from the selected item's code to a key,
 * through the dialog to a pooled record, and from there into the editor once the checks have
 * passed. Saving takes the editor's string the other way, into a new record that is handed to the
 * pool and written with it. Both end quietly when the document, template, pool or editor is
 * absent.
 */
#include "format_editor/app/pool/pool_commands.h"

#include "format_editor/app/dialogs/dialog_text.h"
#include "format_editor/app/pool/dlg_pool_mgr.h"
#include "format_editor/app/preview/format_preview.h"
#include "format_editor/app/rosmet_app.h"
#include "format_editor/model/doc_format.h"
#include "format_editor/model/edit_rules.h"
#include "format_editor/model/error_message.h"
#include "format_editor/model/format_template.h"
#include "format_editor/model/output_preview.h"
#include "format_editor/model/rosmet_context.h"
#include "format_editor/model/string_pool.h"
#include "format_editor/model/template_manager.h"
#include "format_editor/model/utility.h"
#include "format_editor/views/tree_ctrl.h"
#include "format_editor/views/view_edit.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_bracket.h"
#include "platform/message_box.h"

using rosmet::WString;

namespace rosmet_dialogs {

void OnPoolLoad(CROSMETViewTree& tree) {
    rosmet::CDocFormat* doc = tree.GetDocFormat();
    rosmet::CFormatTemplate* t = tree.GetTemplate();
    rosmet::CFormatStringPool* pool = rosmet::App().m_pStringPool.get();
    CROSMETViewEdit* edit = tree.EditView();
    // A code of 0 or less names no usable string; past this test the cast to unsigned keeps the
    // value.
    if (!doc || !t || !pool || !edit || tree.GetCurrentCode() <= 0) return;
    const auto code = static_cast<uint32_t>(tree.GetCurrentCode());

    // A record of the selected string's key, for the dialog's filter.
    rosmet::PoolStringRecord key;
    doc->SetFormatString(code, u"", u"", u"", &key);
    CDlgPoolMgr dialog(pool, t->m_strName, key.GetKey(), CDlgPoolMgr::kLoad, &tree);
    if (dialog.DoModal() != platform::IDOK || !dialog.GetName()) return;

    // The question comes only when the editor holds text, and only No stops the load. The bracket
    // lives just as long as the box.
    if (!edit->Rules().GetText().empty()) {
        const ActiveBracket active;
        if (platform::MessageBox(rosmet::Strings(), rosmet::IDS_REPLACE_EDITED_STRING, {},
                                 platform::MB_YESNO | platform::MB_ICONSTOP) == platform::IDNO)
            return;
    }
    // Looked up after the dialog, which can delete from the pool while it is open; a name that is
    // not found ends the command.
    rosmet::PoolStringRecord* pooled = nullptr;
    if (pool->GetAt(*dialog.GetName(), &pooled) != rosmet::kOk || !pooled) return;

    WString text, variables, ids;
    // The first call reads the item's own string for its application ids; the second reuses the
    // same variables for the pooled record. The ids must be copied in between, since the load
    // below passes the item's own.
    doc->GetFormatString(code, text, variables, ids);
    const WString own_ids = ids;
    doc->GetFormatString(code, text, variables, ids, pooled);
    // Every pooled string's variables must be in the variable pool, whatever template it was
    // made for: one that is not would fail to load and leave the editor empty.
    rosmet::CFormatTemplateManager* manager = rosmet::App().m_pTemplateManager.get();
    if (manager && rosmet::FirstUnknownVariable(*pooled, *manager) >= 0) {
        rosmet::CErrorMessage::ShowMessage(rosmet::IDS_OTHER_INSTRUMENT, true, WString());
        return;
    }
    const int root = static_cast<int>(tree.GetTree()->GetSelectedRootCode());
    {
        // A conversion the editor cannot take over is reported before the editor loses what it
        // holds.
        rosmet::CROSMETEditRules trial;
        // The trial gets the same template and arguments as the real load, so a refusal shows up
        // here first.
        trial.SetTemplate(t);
        if (!trial.LoadFormatString(code, root, text, variables, own_ids, true)) return;
    }
    edit->LoadFormatString(code, root, text, variables, own_ids, true);
    if (platform::ui::Document* document = tree.GetDocument()) document->SetModifiedFlag(true);
}

void OnPoolSave(CROSMETViewTree& tree) {
    // Taken before the dialog opens, so a dialog left open past midnight does not change the date.
    const WString today = rosmet::CUtility::TodayText();
    if (!tree.ApplySelection()) return;
    rosmet::CDocFormat* doc = tree.GetDocFormat();
    rosmet::CFormatTemplate* t = tree.GetTemplate();
    rosmet::CFormatStringPool* pool = rosmet::App().m_pStringPool.get();
    CROSMETViewEdit* edit = tree.EditView();
    if (!doc || !t || !pool || !edit || tree.GetCurrentCode() <= 0) return;
    WString text, variables, ids;
    if (!edit->GetFormatString(text, variables, ids)) return;
    if (text.empty()) {
        rosmet::CErrorMessage::ShowMessage(rosmet::IDS_EMPTY_STRING_NOT_POOLED, false, WString());
        return;
    }
    // Application ids are never pooled: the key comes from the item code alone.
    auto record = std::make_unique<rosmet::PoolStringRecord>();
    doc->SetFormatString(static_cast<uint32_t>(tree.GetCurrentCode()), text, variables, u"",
                         record.get());
    CDlgPoolMgr dialog(pool, t->m_strName, record->GetKey(), CDlgPoolMgr::kSave, &tree);
    if (dialog.DoModal() != platform::IDOK || !dialog.GetName() || dialog.GetName()->empty())
        return;
    const WString name = *dialog.GetName();
    // Only the copies in the info texts are cut to kMaxInfoText; the record's own name is set
    // uncut. The five texts go by position, so their order matters.
    auto cut = [](const WString& s) { return s.substr(0, rosmet::kMaxInfoText); };
    rosmet::PoolStringInfo info;
    info.texts = {cut(name), cut(rosmet::LoadString(rosmet::IDS_ABOUT)),
                  cut(rosmet::LoadString(rosmet::IDS_TITLE)), cut(today), cut(t->m_strName)};
    record->SetInfo(info);
    record->SetName(name);
    // The pool takes over the record; the pointer is null from here on.
    pool->Add(std::move(record));
    // The pool stays in memory, changed, when its file cannot be written; the user is told.
    if (pool->Save() != rosmet::kOk)
        rosmet::ShowDocumentMessage(rosmet::IDS_STATUS_BASE + unsigned{rosmet::kCannotSave},
                                    rosmet::CUtility::StatusText(rosmet::kCannotSave), true);
}

void OnOutputPreview(CROSMETViewTree& tree) {
    if (!tree.ApplySelection()) return;
    CROSMETApp* app = CROSMETApp::Get();
    platform::ui::Document* document = tree.GetDocument();
    if (!app || !document) return;
    CROSMETViewFormatPreview* view =
        app->OpenPreviewDocument("Export Preview: " + document->GetTitle());
    if (!view) return;
    WString out;
    // Without a format document or template the window still opens, with empty text. The text is
    // built once, so later edits do not reach an open preview.
    if (tree.GetDocFormat() && tree.GetTemplate())
        out = rosmet::COutputPreview(*tree.GetDocFormat(), *tree.GetTemplate()).Build();
    view->setPlainText(Q(out));
}

}  // namespace rosmet_dialogs
