/*
 * Starts the object manager for a new or an opened code list and guards the closing of the
 * document. Both ways in fill a launch context and hand it to InitObjectManager, which expects the
 * main view to be attached already. On closing, the answer flag decides whether the tree still has
 * to ask about changes.
 */
#include "codelist_editor/app/kelmo_doc.h"

#include <QTimer>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "hosting/save_prompt.h"
#include "outside/grid/grid_ctrl.h"
#include "platform/message_box.h"

namespace kelmo {

CKELMOulvDoc::CKELMOulvDoc() : om_(std::make_unique<CCLObjectManager>()) {}

// The views have gone by now: they go with their frame, before the document.
CKELMOulvDoc::~CKELMOulvDoc() = default;

CKELMOulvView* CKELMOulvDoc::GetMainView() const {
    for (platform::ui::View* view : GetViews())
        if (auto* main = dynamic_cast<CKELMOulvView*>(view)) return main;
    return nullptr;
}

CKELMOTreeView* CKELMOulvDoc::GetTreeView() const {
    const CKELMOulvView* main = GetMainView();
    return main ? main->GetTreeView() : nullptr;
}

// The context is copied because the caller's is const and the view in it must be this document's
// own. Context and default template are in place before Initialize runs; a template that fails to
// load stops the start there.
bool CKELMOulvDoc::InitObjectManager(const CCLLaunchContext& context) {
    CKELMOulvView* main = GetMainView();
    // The views take the object manager before it starts.
    if (main) main->OnInitialUpdate();
    CCLLaunchContext copy = context;
    copy.mainView = main;
    om_->LaunchContext() = copy;
    if (!context.openExisting) {
        try {
            om_->GetTemplate().LoadDefault();
        } catch (const CCLException& e) {
            e.ReportError();
            return false;
        }
    }
    om_->Initialize();
    return true;
}

bool CKELMOulvDoc::OnNewDocument() {
    if (!Document::OnNewDocument()) return false;
    CKELMOulvView* main = GetMainView();
    if (!main) return false;
    CCLLaunchContext context;
    context.openExisting = false;
    context.singleCodelist = true;
    if (!InitObjectManager(context)) return false;
    // The zero timer lets this function return before the command runs from the event loop. With
    // the tree as context object, Qt drops the call if the tree is destroyed first.
    if (CKELMOTreeView* tree = main->GetTreeView())
        QTimer::singleShot(0, tree, [tree] { tree->OnCommand(ID_CODELIST_NEW); });
    return true;
}

bool CKELMOulvDoc::OnOpenDocument(const std::string& path) {
    if (!Document::OnOpenDocument(path)) return false;
    CKELMOulvView* main = GetMainView();
    if (!main) return false;
    CCLLaunchContext context;
    context.openExisting = true;
    context.singleCodelist = true;
    context.files = {path};
    if (!InitObjectManager(context)) return false;
    return om_->OpenCodelistFile(path);
}

bool CKELMOulvDoc::SaveModified() {
    CKELMOTreeView* tree = GetTreeView();
    // A text still being typed into a grid counts as a change to save.
    if (!close_answered_) grid::CGridCtrl::EndEditsIn(GetMainView());
    if (close_answered_ || !tree || !om_->IsModified()) return true;
    return SaveModifiedHook([tree] {
        switch (tree->AskSaveChanges()) {
            case platform::IDYES:
                return tree->SaveAllForClose();
            case platform::IDNO:
                return true;
            // Cancel and any unexpected answer keep the document open.
            default:
                return false;
        }
    });
}

bool CKELMOulvDoc::CanCloseFrame() {
    if (close_answered_) return true;
    return SaveModified();
}

}  // namespace kelmo
