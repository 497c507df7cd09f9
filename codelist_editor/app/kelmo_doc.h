#pragma once
// CKELMOulvDoc, the document of one code list: its start is handed to the main view's object
// manager; its save question is the editor's own, asked when the lists have changed.
#include <string>

#include "platform/ui/document.h"

namespace kelmo {

class CKELMOTreeView;
class CKELMOulvView;

class CKELMOulvDoc : public platform::ui::Document {
public:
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
    bool close_answered_ = false;
};

}  // namespace kelmo
