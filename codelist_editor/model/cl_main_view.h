#pragma once
// What the object manager reaches of the editor's window side, without Qt: the main view with
// its document, tree view and list view, and the copy of the launch context that the document
// hands in.
#include <cstdint>
#include <string>
#include <vector>

namespace kelmo {

class CKELMOTreeView;

class CCLMainView {
public:
    virtual ~CCLMainView() = default;
    virtual bool HasDocument() const = 0;
    virtual void SetDocumentTitle(const std::string& title) = 0;
    // The application's list of recently used files.
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // The left pane when it is the code-list tree view.
    virtual CKELMOTreeView* GetTreeView() const = 0;
    // Handed to the right pane when it is a list view, which keeps it.
    virtual void NotifyListView(int32_t value) = 0;
};

struct CCLLaunchContext {
    virtual ~CCLLaunchContext() = default;

    bool openExisting = false;
    bool singleCodelist = false;
    std::vector<std::string> files;
    CCLMainView* mainView = nullptr;  // not owned
};

}  // namespace kelmo
