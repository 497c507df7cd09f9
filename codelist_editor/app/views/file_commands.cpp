/*
 * Runs the file commands for whichever pane owns the object, working on the object manager's
 * current list or on all lists. Run first ends open grid edits, then dispatches; Save turns into
 * Save As for a new list, and both Save all and Exit go through SaveAllCodelists. SaveCurrentAs
 * reports its outcome as a number, which decides whether callers refresh, skip a list or stop.
 * Exit closes the window only through CloseWindow, which marks the document as answered
 * beforehand.
 */
#include "codelist_editor/app/views/file_commands.h"

#include <QTimer>
#include <QWidget>

#include "codelist_editor/app/core/kelmo_ids.h"
#include "codelist_editor/app/core/startup.h"
#include "codelist_editor/app/dialogs/save_as_dialog.h"
#include "codelist_editor/app/kelmo_doc.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_exception.h"
#include "codelist_editor/model/cl_object_manager.h"
#include "codelist_editor/model/kelmo_strings.h"
#include "hosting/active_bracket.h"
#include "outside/grid/grid_ctrl.h"
#include "platform/message_box.h"

namespace kelmo {

FileCommands::FileCommands(FilePane pane, QWidget* widget, platform::ui::View* view)
    : pane_(pane), widget_(widget), view_(view) {}

// Print and Page Setup count as file commands too, although Run does nothing for them.
bool FileCommands::IsFileCommand(int id) {
    switch (id) {
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
        case ID_SAVE_ALL:
        case ID_FILE_PRINT:
        case ID_FILE_PAGE_SETUP:
        case ID_APP_EXIT:
            return true;
        default:
            return false;
    }
}

// The new and changed flags are asked for only when a current list has a name. A command without a
// rule leaves ui untouched and returns false.
bool FileCommands::OnUpdateCmdUI(platform::ui::CmdUI& ui) const {
    CodelistState state;
    if (om_) {
        state.has_manager = true;
        state.named = !om_->GetCurrentCodelistName().empty();
        state.is_new = state.named && om_->IsCurrentCodelistNew();
        state.changed = state.named && om_->IsCurrentCodelistChanged();
        state.any_modified = om_->IsModified();
    }
    const std::optional<bool> enabled = FileCommandEnabled(ui.id, pane_, state);
    if (enabled) ui.Enable(*enabled);
    return enabled.has_value();
}

void FileCommands::Run(int id) {
    // What is being typed into a grid belongs to the list that is saved or closed.
    grid::CGridCtrl::EndEditsIn(widget_ ? widget_->window() : nullptr);
    try {
        switch (id) {
            case ID_FILE_SAVE:
                return OnFileSave();
            case ID_FILE_SAVE_AS:
                return OnFileSaveAs();
            case ID_SAVE_ALL:
                return OnSaveAll();
            case ID_APP_EXIT:
                return OnAppExit();
            default:
                return;  // Print and Page Setup: the panes print nothing
        }
    } catch (const CCLException& e) {
        // A refusal the steps do not catch themselves.
        e.ReportError();
    }
}

int FileCommands::AskSaveChanges() const {
    const ActiveBracket active;
    const unsigned icon =
        pane_ == FilePane::kTree ? platform::MB_ICONQUESTION : platform::MB_ICONEXCLAMATION;
    return platform::MessageBox({Strings().Load(IDS_SAVE_QUESTION),
                                 Strings().Load(IDS_PRODUCT_NAME), platform::MB_YESNOCANCEL | icon,
                                 IDS_SAVE_QUESTION});
}

void FileCommands::RebuildTree() {
    if (tree_) tree_->Rebuild();
}

// The chosen path supplies both name and folder, and both must be set before SaveCurrentCodelist
// runs. A cancelled dialog returns 0 before the list is changed.
int FileCommands::SaveCurrentAs() {
    std::string path;
    if (!RunCodelistSaveAs(widget_, om_->GetCurrentCodelistName(), path)) return 0;
    try {
        om_->RenameCurrentCodelist(TitleOfPath(path));
    } catch (const CCLObjectException& e) {
        // A refused name says why instead of ending as if nothing were wrong.
        e.ReportError();
        return -1;
    }
    try {
        om_->SetCurrentCodelistFolder(FolderOfPath(path));
        if (!om_->SaveCurrentCodelist()) return -1;
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return -1;
    }
    return 1;
}

void FileCommands::OnFileSave() {
    if (!om_) return;
    if (om_->IsCurrentCodelistNew()) return OnFileSaveAs();
    try {
        om_->SaveCurrentCodelist();
    } catch (const CCLObjectException& e) {
        e.ReportError();
    }
}

void FileCommands::OnFileSaveAs() {
    // Both a cancelled and a failed save skip the refresh; only 1 goes on.
    if (!om_ || SaveCurrentAs() != 1) return;
    if (show_saved_) show_saved_();
}

bool FileCommands::SaveAllCodelists() {
    if (!om_) return false;
    try {
        if (!om_->SaveAll()) return false;
    } catch (const CCLObjectException& e) {
        e.ReportError();
        return false;
    }
    // The loop below makes one list after another current, so the user's selection is stored first
    // and put back afterwards.
    om_->SaveSelection();
    // SaveAll has run by now, so this pass deals with the lists that are still new. With three
    // lists of which the last two are new, cancelling the first dialog and saving in the second
    // gives 0, then 1: the function returns true and the second list stays new.
    for (uint32_t i = 0; om_->GetCodelistAt(i); ++i) {
        om_->SelectCodelist(om_->GetCodelistName(i));
        if (!om_->IsCurrentCodelistNew()) continue;
        const int saved = SaveCurrentAs();
        if (saved < 0) return false;
        if (saved == 0) continue;
        // The user's selection is back in place before the tree is rebuilt; the next pass selects
        // by index again, so the loop is not disturbed.
        om_->RestoreSelection();
        RebuildTree();
    }
    om_->RestoreSelection();
    if (pane_ == FilePane::kTree) RebuildTree();
    return true;
}

void FileCommands::OnSaveAll() {
    if (SaveAllCodelists() && show_saved_) show_saved_();
}

void FileCommands::CloseWindow() {
    if (keep_widths_) keep_widths_();
    platform::ui::Document* document = view_ ? view_->GetDocument() : nullptr;
    // A view without a document falls back on the tree's, so that the document can still be told
    // the question was answered.
    if (!document && tree_) document = tree_->GetDocument();
    if (auto* doc = dynamic_cast<CKELMOulvDoc*>(document)) doc->SetCloseAnswered();
    QWidget* main = widget_->window();
    // The close waits for the event loop, letting the running command return before its window
    // goes. With main as the context object, the call is dropped if the window is destroyed
    // earlier.
    QTimer::singleShot(0, main, [main] { main->close(); });
}

void FileCommands::OnAppExit() {
    // Without an object manager the tree pane ignores Exit, while a list pane goes on to the
    // question; there Yes keeps the window, because SaveAllCodelists returns false, and No closes
    // it.
    if (!om_ && pane_ == FilePane::kTree) return;
    if (om_ && !om_->IsModified()) {
        // Runs even when nothing is modified, so that lists still new get their Save As dialog;
        // the window closes whatever the result.
        SaveAllCodelists();
        return CloseWindow();
    }
    switch (AskSaveChanges()) {
        case platform::IDYES:
            // Widths are kept before saving, so they are stored even if a cancelled or failed save
            // leaves the window open.
            if (keep_widths_) keep_widths_();
            // A list left new (its dialog cancelled) keeps the window.
            if (SaveAllCodelists() && !om_->IsModified()) CloseWindow();
            return;
        case platform::IDNO:
            return CloseWindow();
        default:
            return;
    }
}

}  // namespace kelmo
