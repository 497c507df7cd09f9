#include "pointlist_editor/app/ostrin_doc.h"

#include "hosting/save_prompt.h"
#include "platform/message_box.h"
#include "pointlist_editor/app/dialogs/dlg_settings.h"
#include "pointlist_editor/app/logic/ostrin_texts.h"
#include "pointlist_editor/app/view/ostrin_view.h"

COstrinView* COstrinDoc::GetView() const {
    for (platform::ui::View* view : GetViews())
        if (auto* v = dynamic_cast<COstrinView*>(view)) return v;
    return nullptr;
}

void COstrinDoc::DeleteContents() {
    m_dataManager.Reset();
}

bool COstrinDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    const ostrin::DisplaySettings* defaults = GetDefaultSettings();
    m_dataManager.decimals = defaults->precision;
    m_dataManager.data_unit = defaults->unit;
    UpdateAllViews(nullptr, 0);
    return true;
}

bool COstrinDoc::OnOpenDocument(const std::string& path) {
    if (!m_dataManager.Open(path)) return false;
    UpdateAllViews(nullptr, m_dataManager.file_kind);
    return true;
}

bool COstrinDoc::SaveModified() {
    if (GetViews().empty()) return true;
    return SaveModifiedHook([this] {
        COstrinView* modified = nullptr;
        for (platform::ui::View* view : GetViews()) {
            auto* v = dynamic_cast<COstrinView*>(view);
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
            case platform::IDYES: {
                const bool ask = m_dataManager.path.empty() || !modified->SavedUnderChosenName();
                return modified->SaveDocument(ask);
            }
            case platform::IDNO:
                return true;
            default:
                return false;
        }
    });
}

bool COstrinDoc::DoFileSave() {
    COstrinView* view = GetView();
    return view && view->SaveDocument(false);
}
