#pragma once
// CKELMOulvDoc, the document of one code list: it owns the object manager, which holds the code
// lists, the template and the launch context; its views show and edit what that holds. Its
// start hands the launch context to the object manager; its save question is the editor's own,
// asked when the lists have changed.
#include <memory>
#include <string>

#include "codelist_editor/model/cl_main_view.h"
#include "platform/ui/document.h"

namespace kelmo {

class CCLObjectManager;
class CKELMOTreeView;
class CKELMOulvView;

class CKELMOulvDoc : public platform::ui::Document {
public:
    CKELMOulvDoc();
    ~CKELMOulvDoc() override;

    CCLObjectManager& GetObjectManager() { return *om_; }
    const CCLObjectManager& GetObjectManager() const { return *om_; }
    // The context with the document's main view into the object manager, the default template
    // unless a file is opened (a template that cannot be loaded is reported: false), then the
    // manager's start.
    bool InitObjectManager(const CCLLaunchContext& context);

    // A new document asks for its first code list at once (the code-list sheet).
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    // "Active" 0 while asked, "BeClosed" the AND with the answer. Yes saves every list through
    // the tree (a failed save keeps the document); No discards; Cancel keeps it.
    bool SaveModified() override;
    // The child frame or Exit has asked already when the document's frame closes.
    bool CanCloseFrame() override;
    void SetCloseAnswered() { close_answered_ = true; }
    // The close did not happen: the next one asks again.
    void ClearCloseAnswered() { close_answered_ = false; }

    CKELMOulvView* GetMainView() const;
    CKELMOTreeView* GetTreeView() const;

private:
    std::unique_ptr<CCLObjectManager> om_;
    bool close_answered_ = false;
};

}  // namespace kelmo
