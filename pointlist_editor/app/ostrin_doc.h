#pragma once
// COstrinDoc, one open point list. It owns the data: the data manager with its rows, its file
// and the display settings (precision and unit, which the data manager carries as the decimals
// and the data unit of the list); the modified flag; whether the last Save As chose the name.
// It writes the file, and its save prompt is the hosted one ("Active" 0 while it asks,
// "BeClosed" after the answer). The view shows and edits what it holds.
#include <string>
#include <vector>

#include "platform/ui/document.h"
#include "pointlist_editor/app/logic/display_settings.h"
#include "pointlist_editor/core/data_manager.h"

class COstrinView;

class COstrinDoc : public platform::ui::Document {
public:
    explicit COstrinDoc(ostrin::OstrinHost& host) : m_dataManager(host) {}

    ostrin::CDataManager& DataManager() { return m_dataManager; }
    const ostrin::CDataManager& DataManager() const { return m_dataManager; }
    // The document's one view, or null.
    COstrinView* GetView() const;

    ostrin::DisplaySettings Display() const {
        return {m_dataManager.decimals, m_dataManager.data_unit};
    }
    void SetDisplay(const ostrin::DisplaySettings& display);

    // Set from the result of each Save As: a later Save may write without a dialog.
    bool SavedUnderChosenName() const { return m_bSavedUnderName; }
    void SetSavedUnderChosenName(bool chosen) { m_bSavedUnderName = chosen; }

    // Writes every row but `bad_lines` (from 1; the document keeps them): in place when no name
    // is asked for and the list is a QXF file with a path, else through the data manager's
    // save-as dialog, after which the document takes the new path and title and the file goes
    // into the recent-file list. Success clears the modified flag; a failure leaves the
    // document as it was.
    bool WriteFile(bool ask_for_name, const std::vector<int>& bad_lines);

    void DeleteContents() override;
    // The data manager takes the stored display defaults; the views fill.
    bool OnNewDocument() override;
    // The data manager opens the file (its own messages); the views fill with its kind.
    bool OnOpenDocument(const std::string& path) override;
    // Asks only when a view holds changed rows; Yes saves through the view.
    bool SaveModified() override;
    // File Save from the framework: the view's Save.
    bool DoFileSave() override;

private:
    ostrin::CDataManager m_dataManager;
    bool m_bSavedUnderName = false;
};
