#include "format_editor/app/rosmet_doc.h"

#include <optional>

#include "format_editor/app/frame/child_frame.h"
#include "format_editor/views/view_tree.h"
#include "hosting/active_bracket.h"
#include "hosting/save_prompt.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/mdi.h"

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

platform::ui::View* CROSMETDoc::ViewAt(size_t index) const {
    return index < GetViews().size() ? GetViews()[index] : nullptr;
}

CROSMETDoc::CROSMETDoc() {
    m_core.SetSoftwareCheck([this] { return CheckSoftwareAssignment(); });
}

void CROSMETDoc::StoreEdit() const {
    // A document shown in several frames has a tree (with its editor) in each.
    for (platform::ui::View* view : GetViews())
        if (auto* tree = dynamic_cast<CROSMETViewTree*>(view)) tree->StoreEditedString();
}

bool CROSMETDoc::CheckSoftwareAssignment() const {
    CROSMETViewTree* tree = dynamic_cast<CROSMETViewTree*>(GetTreeView());
    platform::ui::DocTemplate* doc_template = GetDocTemplate();
    platform::ui::MdiFrame* main = doc_template ? doc_template->GetMainFrame() : nullptr;
    auto* active = main ? dynamic_cast<CChildFrame*>(main->MDIGetActive()) : nullptr;
    if (active && active->GetActiveDocument() == this && active->TreeView())
        tree = active->TreeView();
    return !tree || tree->CheckSoftwareAssignment();
}

bool CROSMETDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    if (!m_core.OnNewDocument()) return false;
    // A new format is modified from the start: closing it asks.
    SetModifiedFlag(true);
    return true;
}

bool CROSMETDoc::OnOpenDocument(const std::string& path) {
    // The contents come only from the format data.
    if (!m_core.OnOpenDocument(path)) return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CROSMETDoc::OnSaveDocument(const std::string& path) {
    StoreEdit();
    // A refused or failed save leaves the document modified and the old file as it was.
    if (!m_core.OnSaveDocument(path)) return false;
    SetModifiedFlag(false);
    return true;
}

bool CROSMETDoc::SaveModified() {
    StoreEdit();
    return SaveModifiedHook([this] { return Document::SaveModified(); });
}

bool CROSMETDoc::DoFileSave() {
    StoreEdit();
    if (!CheckSoftwareAssignment()) return false;
    return DoSave(GetPathName());
}

bool CROSMETDoc::OnFileSaveAs() {
    StoreEdit();
    if (!CheckSoftwareAssignment()) return false;
    return DoSave({});
}

bool CROSMETDoc::DoSave(const std::string& path) {
    std::string target = path;
    platform::ui::DocTemplate* doc_template = GetDocTemplate();
    if (target.empty()) {
        platform::ui::FileDialogRequest request;
        request.open = false;
        request.default_extension = "frt";
        request.initial_name = GetTitle();
        if (doc_template) {
            const std::string name =
                doc_template->GetDocString(platform::ui::DocTemplate::filterName);
            if (!name.empty()) request.filter = name + "|*.frt||";
        }
        std::optional<std::string> chosen;
        {
            // The launcher leaves the tool alone meanwhile. Inside a save prompt it waits
            // already: a bracket of its own would say "idle" before the save and its messages.
            std::optional<ActiveBracket> active;
            if (IsActiveFlagSet()) active.emplace();
            chosen = platform::ui::ShowFileDialog(nullptr, request);
        }
        if (!chosen) return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target)) return false;
    if (target != GetPathName()) {
        SetPathName(target);
        SetTitle(FileNameOf(target));
        if (doc_template && doc_template->GetMainFrame())
            doc_template->GetMainFrame()->AddToRecentFileList(target);
    }
    return true;
}

bool CROSMETDoc::OnCmdMsg(int id) {
    switch (id) {
        case kIdFileSave:
            DoFileSave();
            return true;
        case kIdFileSaveAs:
            OnFileSaveAs();
            return true;
        default:
            return false;
    }
}

bool CROSMETDoc::OnUpdateCmdUI(platform::ui::CmdUI& ui) {
    // Save stays available on an unmodified document.
    if (ui.id != kIdFileSave && ui.id != kIdFileSaveAs) return false;
    ui.Enable();
    return true;
}
