#pragma once
// The project tree: the projects of the project list beside it, each with its property pages
// and, when the window shows them, its points and antennas. Selecting a node opens the list's
// property view on that page or switches the right pane to the task's view.
#include "outside/class_extensions/tree_view_ex.h"
#include "project_db/views/export.h"
#include "project_db/views/project_view.h"

SUITE_DECLARE_RUNTIME_CLASS(CProjectTree);

class MERROW_VIEWS_API CProjectTree : public CTreeViewEx, public IActivePageTree {
public:
    CProjectTree();
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CProjectTree; }

    void OnInitialUpdate() override;
    // The property page shown last: 0 General, 1 Coordinates, 2 Dictionary, 3 Statistics.
    int GetActiveView() const override { return active_page_; }
    void SetSplitterParent(CExplorerView* parent) { splitter_parent_ = parent; }
    CExplorerView* GetSplitterParent() const { return splitter_parent_; }

    // The columns of the property view for each kind of node (ending with -1).
    static const int kProjectColumns[];
    static const int kGeneralColumns[];
    static const int kCoordinateColumns[];
    static const int kDictionaryColumns[];
    static const int kStatisticsColumns[];

protected:
    void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image, int& expand,
                    HTREEITEM parent) override;
    void OnAddItems(int level, std::vector<std::string>& texts, unsigned& image, int& expand,
                    HTREEITEM parent) override;
    void OnInsertChildItem(_ITEMDATA& data) override;
    void OnItemLButtonDblClk(HTREEITEM node) override;
    void OnItemRButtonClk(HTREEITEM node) override;
    void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) override;
    bool OnItemDelete(HTREEITEM node) override;

private:
    // The right-hand view of a task (1 points, 2 antennas) of the wanted class, or null.
    QWidget* TaskPane(int number, const CRuntimeClass* wanted) const;

    int active_page_ = 0;
    CExplorerView* splitter_parent_ = nullptr;
    const CRuntimeClass* point_view_class_;
    const CRuntimeClass* antenna_view_class_;
};
