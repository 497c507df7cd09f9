#pragma once
// CKELMOulvView, the main view of one document: splits the child frame's client area into the
// tree view (a quarter of the width) and one list view, and hands both the object manager its
// document owns.
#include <QWidget>
#include <functional>

#include "codelist_editor/app/views/list_views.h"
#include "codelist_editor/app/views/tree_view.h"
#include "codelist_editor/model/cl_main_view.h"
#include "platform/ui/document.h"

class QSplitter;

namespace kelmo {

class CCLObjectManager;
class CKELMOulvDoc;

class CKELMOulvView : public QWidget,
                      public platform::ui::View,
                      public CCLMainView,
                      public ListViewHost {
public:
    // `width` is the client width the panes share (the frame's client area).
    explicit CKELMOulvView(CKELMOulvDoc* document, QWidget* parent = nullptr, int width = 800);
    ~CKELMOulvView() override;

    // View
    void OnInitialUpdate() override;
    // CCLMainView
    bool HasDocument() const override { return GetDocument() != nullptr; }
    void SetDocumentTitle(const std::string& title) override;
    void AddToRecentFileList(const std::string& path) override;
    CKELMOTreeView* GetTreeView() const override { return tree_; }
    void NotifyListView(int32_t value) override;
    // ListViewHost
    CKELMOFormView* SwitchListView(int item_type) override;
    CKELMOFormView* GetListView() const override { return list_; }

    // The document's, null without a document.
    CCLObjectManager* GetObjectManager() const;
    QSplitter* Splitter() const { return splitter_; }

    // Where recent files go (the application's list).
    static void SetRecentFileHook(std::function<void(const std::string&)> hook);

private:
    // The document's views in the order the focus finds them: the panes, then this view, which
    // holds them.
    void JoinLast();

    QSplitter* splitter_;
    CKELMOTreeView* tree_;
    CKELMOFormView* list_;
};

// The tree and list panes' widths for a client width w: w/4 and the rest.
inline int TreePaneWidth(int w) {
    return w / 4;
}

}  // namespace kelmo
