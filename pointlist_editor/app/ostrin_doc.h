#pragma once
// COstrinDoc, one open point list: the data manager that owns its rows and its file, the
// hosted save prompt ("Active" 0 while it asks, "BeClosed" after the answer).
#include <string>

#include "platform/ui/document.h"
#include "pointlist_editor/core/data_manager.h"

class COstrinView;

class COstrinDoc : public platform::ui::Document {
public:
    explicit COstrinDoc(ostrin::OstrinHost& host) : m_dataManager(host) {}

    ostrin::CDataManager& DataManager() { return m_dataManager; }
    const ostrin::CDataManager& DataManager() const { return m_dataManager; }
    // The document's one view, or null.
    COstrinView* GetView() const;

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
};
