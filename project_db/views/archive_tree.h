#pragma once
// The file-archive tree: "Archives" with one node per line of the archive list beside it, to
// choose a line, open its menu, show its property view or delete it.
#include "outside/class_extensions/tree_view_ex.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CFileArchiveTree);

class MERROW_VIEWS_API CFileArchiveTree : public CTreeViewEx {
public:
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CFileArchiveTree; }

    void OnInitialUpdate() override;

    // The columns of a line's property view: name, location, date created, note.
    static const int kArchiveColumns[];

protected:
    void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image,
                    int& unavailable, HTREEITEM parent) override;
    void OnItemLButtonDblClk(HTREEITEM node) override;
    void OnItemRButtonClk(HTREEITEM node) override;
    void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) override;
    bool OnItemDelete(HTREEITEM node) override;
};
