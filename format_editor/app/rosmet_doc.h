#pragma once
// CROSMETDoc, the document of one open format file as the frames see it: the format data and
// its template (the Qt-free rosmet::CROSMETDoc), the three views in creation order, the save
// prompt of a hosted program, and Save / Save As, which the tree view's software check guards.
#include <string>

#include "format_editor/model/command_states.h"
#include "format_editor/model/rosmet_doc.h"
#include "platform/ui/document.h"

class CROSMETDoc : public platform::ui::Document {
public:
    enum : int { kIdFileSave = rosmet::ID_FILE_SAVE, kIdFileSaveAs = rosmet::ID_FILE_SAVE_AS };

    CROSMETDoc();

    rosmet::CROSMETDoc& Core() { return m_core; }
    rosmet::CDocFormat& GetDocFormat() { return m_core.GetDocFormat(); }
    rosmet::CFormatTemplate* GetTemplate() const { return m_core.GetTemplate(); }

    // The tree, editor and pane views, in the order the child frame made them; null when absent.
    platform::ui::View* GetTreeView() const { return ViewAt(0); }
    platform::ui::View* GetEditView() const { return ViewAt(1); }
    platform::ui::View* GetPreView() const { return ViewAt(2); }

    // Hands the string being edited in each frame to the document; runs before every check,
    // prompt and save.
    void StoreEdit() const;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    // The save prompt of a hosted document: "Active" 0 while it asks, "BeClosed" follows it.
    bool SaveModified() override;
    // Save: to the document's file, or through Save As when it has none; only when the check
    // passes. False when nothing was saved.
    bool DoFileSave() override;
    // Save As: the check, then the file dialog, then the save. False when nothing was saved.
    bool OnFileSaveAs();

    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(platform::ui::CmdUI& ui) override;

private:
    platform::ui::View* ViewAt(size_t index) const;
    // The tree view's check that every output data-block string carries application software
    // (it shows 1108 and selects the slot itself): the active frame's tree when that frame
    // shows this document, so the failing slot is selected where the user looks, else the
    // first. True without a tree.
    bool CheckSoftwareAssignment() const;
    // The file dialog and the save; `path` empty asks for one.
    bool DoSave(const std::string& path);

    rosmet::CROSMETDoc m_core;
};
