/*
 * Wraps one document's main view in an MDI window and decides whether that window may close. The
 * tree and the object manager are reached through the view, and the title is worked out again
 * whenever the frame is shown or focused. Closing ends open grid edits, asks about changed lists,
 * and then marks the document as answered so that its own check does not ask a second time.
 */
#include "codelist_editor/app/frame/child_frame.h"

#include <QApplication>
#include <QCloseEvent>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/frame/main_frame.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/app/views/main_view.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "outside/grid/grid_ctrl.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelmo {

// The view is made in the initializer list because UpdateTitle already reaches the object manager
// through it.
CChildFrame::CChildFrame(CKELMOulvDoc* document, QWidget* parent)
    : MdiChildFrame(document, parent), main_view_(new CKELMOulvView(document, this)) {
    setObjectName("CChildFrame");
    setWindowIcon(QApplication::windowIcon());
    setWidget(main_view_);
    UpdateTitle();
}

CKELMOTreeView* CChildFrame::GetTreeView() const {
    return main_view_ ? main_view_->GetTreeView() : nullptr;
}

CCLObjectManager* CChildFrame::GetObjectManager() const {
    return main_view_ ? main_view_->GetObjectManager() : nullptr;
}

// Until the object manager has a main view with a document, the plain caption stands without a
// title after it.
void CChildFrame::UpdateTitle() {
    std::string caption = Strings().Load(IDS_FRAME_CAPTION);
    const CCLObjectManager* om = GetObjectManager();
    if (om && om->GetMainView() && om->GetMainView()->HasDocument() && GetActiveDocument())
        caption += " - " + GetActiveDocument()->GetTitle();
    setWindowTitle(platform::ui::FromBytes(caption));
}

void CChildFrame::showEvent(QShowEvent* event) {
    MdiChildFrame::showEvent(event);
    UpdateTitle();
}

void CChildFrame::focusInEvent(QFocusEvent* event) {
    MdiChildFrame::focusInEvent(event);
    UpdateTitle();
}

// With no tree, or with ask false, the answer stays IDNO and the frame may go without saving.
// IDYES can therefore only come from a tree that exists, and a failed save keeps the frame just as
// Cancel does.
bool CChildFrame::CloseAskingToSave(bool ask) {
    CKELMOTreeView* tree = GetTreeView();
    int answer = platform::IDNO;
    if (tree && ask) answer = tree->AskSaveChanges();
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDYES && !tree->SaveAllForClose()) return false;
    return true;
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // A text still being typed into a grid is a change of the list like any other.
    grid::CGridCtrl::EndEditsIn(this);
    // Any changed list is asked about, not only the current one: a menu dismissed on the empty
    // area leaves no current list, and the changes would go without a question.
    const CCLObjectManager* om = GetObjectManager();
    const bool ask = om && om->IsModified();
    if (!CloseAskingToSave(ask)) {
        event->ignore();
        return;
    }
    // Set only after the question has let the close through; a refused close returns above and
    // leaves the document free to ask again.
    if (auto* document = dynamic_cast<CKELMOulvDoc*>(GetActiveDocument()))
        document->SetCloseAnswered();
    MdiChildFrame::closeEvent(event);
}

bool CChildFrame::OnFrameCmdMsg(int id) {
    switch (unsigned(id)) {
        case ID_FILE_CLOSE:
            close();
            return true;
        case ID_FILE_OPEN:
            // The command counts as handled even when the top window is not a CMainFrame and no
            // dialog opens.
            if (auto* frame = dynamic_cast<CMainFrame*>(window())) frame->OnFileOpen(false);
            return true;
        case ID_FILE_SAVE:
            return true;  // the tree has had it first
        default:
            return false;
    }
}

bool CChildFrame::OnFrameUpdateCmdUI(platform::ui::CmdUI& ui) {
    switch (unsigned(ui.id)) {
        case ID_FILE_CLOSE:
        case ID_FILE_OPEN:
            ui.Enable(true);
            return true;
        default:
            return false;
    }
}

}  // namespace kelmo
