/*
 * Carries one point list between its file, the data manager and its views. New and open fill the
 * data manager first and then tell the views to refresh, so a refused file never reaches them.
 * Both File Save and the save prompt go through a view's SaveDocument. WriteFile does the actual
 * writing and updates path, title and modified flag only once the write has succeeded.
 */
#include "pointlist_editor/app/ostrin_doc.h"

#include "hosting/save_prompt.h"
#include "platform/message_box.h"
#include "platform/ui/mdi.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/logic/data_check.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/view/ostrin_view.h"

COstrinView* COstrinDoc::GetView() const {
    for (platform::ui::View* view : GetViews())
        if (auto* v = dynamic_cast<COstrinView*>(view)) return v;
    return nullptr;
}

void COstrinDoc::SetDisplay(const ostrin::DisplaySettings& display) {
    m_dataManager.decimals = display.precision;
    m_dataManager.data_unit = display.unit;
}

void COstrinDoc::DeleteContents() {
    m_dataManager.Reset();
}

bool COstrinDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    SetDisplay(*GetDefaultSettings());
    UpdateAllViews(nullptr, 0);
    return true;
}

bool COstrinDoc::OnOpenDocument(const std::string& path) {
    // A refused file returns before the views are told anything.
    if (!m_dataManager.Open(path)) return false;
    UpdateAllViews(nullptr, m_dataManager.file_kind);
    return true;
}

bool COstrinDoc::WriteFile(bool ask_for_name, const std::vector<int>& bad_lines) {
    ostrin::CDataManager& dm = m_dataManager;
    // The bad lines are left out of the file, as the question said; the document keeps them.
    ostrin::RowTable kept;
    if (!bad_lines.empty()) {
        kept = ostrin::RowsWithout(dm.rows, bad_lines);
        dm.rows.swap(kept);
    }
    const bool in_place = !ask_for_name && !dm.path.empty() &&
                          (dm.file_kind == ostrin::kKindQxf8 || dm.file_kind == ostrin::kKindQxf16);
    const bool saved = in_place ? dm.Save() : dm.SaveAs();
    // The full table must return before the failure check, or a failed save would lose the bad
    // lines from the document.
    if (!bad_lines.empty()) dm.rows.swap(kept);
    if (!saved) return false;
    if (!in_place) {
        SetPathName(dm.path);
        // "/a/b.qxf" gives "b.qxf"; without a slash, rfind's npos plus 1 wraps to 0 and the whole
        // path is the title.
        SetTitle(dm.path.substr(dm.path.rfind('/') + 1));
        if (platform::ui::DocTemplate* t = GetDocTemplate())
            if (t->GetMainFrame()) t->GetMainFrame()->AddToRecentFileList(dm.path);
    }
    SetModifiedFlag(false);
    return true;
}

bool COstrinDoc::SaveModified() {
    if (GetViews().empty()) return true;
    return SaveModifiedHook([this] {
        COstrinView* modified = nullptr;
        for (platform::ui::View* view : GetViews()) {
            auto* v = dynamic_cast<COstrinView*>(view);
            // The search stops at the first view that reports changes, and that view does the
            // saving.
            if (v && v->StoreSelection()) {
                modified = v;
                break;
            }
        }
        if (!modified) return true;
        platform::MessageBoxRequest request;
        request.text =
            std::string(ostrin::Text(ostrin::IDS_SAVE_QUESTION)) + " " + GetTitle() + " ?";
        request.type = platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION;
        request.string_id = ostrin::IDS_SAVE_QUESTION;
        switch (platform::MessageBox(request)) {
            case platform::IDYES:
                // A name is asked for unless the list has a path and the last Save As chose it.
                return modified->SaveDocument(m_dataManager.path.empty() || !m_bSavedUnderName);
            case platform::IDNO:
                return true;
            default:
                // Cancel, or any other answer, stops the close.
                return false;
        }
    });
}

bool COstrinDoc::DoFileSave() {
    COstrinView* view = GetView();
    return view && view->SaveDocument(false);
}
