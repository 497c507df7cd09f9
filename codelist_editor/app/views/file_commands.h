#pragma once
// The file commands of the pane that is the active view, written once for the tree and the
// list views: Save, Save As, Save all, Print and Page Setup (which print nothing) and Exit.
// The pane tells the two apart where they differ: the enabling rules (core/command_states.h),
// what shows the saved lists again, the icon of Exit's question, the column widths the list
// views keep, and Exit in a tree without an object manager.
#include <functional>

#include "codelist_editor/app/core/command_states.h"
#include "platform/ui/command_table.h"

class QWidget;

namespace platform::ui {
class View;
}

namespace kelmo {

class CCLObjectManager;
class CKELMOTreeView;

class FileCommands {
public:
    // `widget` (the view part `view`) parents the dialogs; its window closes on Exit.
    FileCommands(FilePane pane, QWidget* widget, platform::ui::View* view);

    void SetObjectManager(CCLObjectManager* om) { om_ = om; }
    // The tree that is rebuilt as lists are saved (the tree pane is its own).
    void SetTree(CKELMOTreeView* tree) { tree_ = tree; }
    // After Save As and Save all: what shows the saved lists again. It runs last (it may
    // replace the list view that runs the command).
    void SetShowSaved(std::function<void()> show) { show_saved_ = std::move(show); }
    // Before the window closes on Exit, and first on its Yes: the list views' column widths.
    void SetKeepWidths(std::function<void()> keep) { keep_widths_ = std::move(keep); }

    static bool IsFileCommand(int id);
    // True when the pane sets the command's state.
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) const;
    // One of the file commands; an object-model error is reported.
    void Run(int id);

    // Every changed list saved, each new one through the Save As dialog (a cancelled dialog
    // skips that list). False when there is no object manager or a list could not be saved
    // (reported).
    bool SaveAllCodelists();
    // "Do you want to save?" with Yes, No and Cancel.
    int AskSaveChanges() const;

private:
    // The Save As steps for the current list: 1 saved, 0 dialog cancelled, -1 refused or failed
    // (reported).
    int SaveCurrentAs();
    void OnFileSave();
    void OnFileSaveAs();
    void OnSaveAll();
    void OnAppExit();
    // The lists have been asked about: the document does not ask again while the frames close.
    void CloseWindow();
    void RebuildTree();

    FilePane pane_;
    QWidget* widget_;
    platform::ui::View* view_;
    CCLObjectManager* om_ = nullptr;
    CKELMOTreeView* tree_ = nullptr;
    std::function<void()> show_saved_;
    std::function<void()> keep_widths_;
};

}  // namespace kelmo
