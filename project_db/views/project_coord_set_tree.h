#pragma once
// The tree of projects and coordinate sets: the left pane of the project / coordinate-set
// management view and of both rows of the selection view. Under "Projects" the lines of the
// project list, under "Coordinate Sets" those of the coordinate-set list of task 4 (the
// branch is unavailable without it), each with its property pages and, when the owning
// window shows them, its points and antennas. It tells the window that holds it of every
// selection change and can be refused a selection by it.
#include "outside/class_extensions/tree_view_ex.h"
#include "project_db/views/export.h"
#include "project_db/views/project_view.h"

SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetTree);

class MERROW_VIEWS_API CProjectCoordSetTree : public CTreeViewEx, public IActivePageTree {
public:
    CProjectCoordSetTree();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetTree;
    }

    void OnInitialUpdate() override;
    // The property page shown last: 0 general, 1 coordinates, 2 dictionary, 3 statistics.
    int GetActiveView() const override { return active_page_; }
    // The explorer view whose right-hand views hold the point and antenna views; without it
    // the tree shows no point or antenna nodes.
    void SetSplitterParent(CExplorerView* parent) { splitter_parent_ = parent; }
    CExplorerView* GetSplitterParent() const { return splitter_parent_; }

    // The columns of the property view for each kind of coordinate-set node (ending with -1);
    // a project's nodes show those of the project tree.
    static const int kCoordSetColumns[];
    static const int kCoordSetGeneralColumns[];
    static const int kCoordSetDictionaryColumns[];
    static const int kCoordSetStatisticsColumns[];

protected:
    void OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned& image,
                    int& unavailable, HTREEITEM parent) override;
    void OnAddItems(int level, std::vector<std::string>& texts, unsigned& image, int& unavailable,
                    HTREEITEM parent) override;
    void OnInsertChildItem(_ITEMDATA& data) override;
    void OnItemLButtonDblClk(HTREEITEM node) override;
    void OnItemRButtonClk(HTREEITEM node) override;
    void OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) override;
    int OnItemSelecting(HTREEITEM old_node, HTREEITEM new_node) override;
    bool OnItemDelete(HTREEITEM node) override;

private:
    // Levels 3, 4 and 5: the class of their view, and the owner's right-hand view of it.
    const CRuntimeClass* LevelClass(int level) const;
    QWidget* LevelView(int level) const;
    bool IsProjectItem(HTREEITEM node) const;
    bool IsCoordSetItem(HTREEITEM node) const;
    // The row of the owning selection view whose tree this is, -1 when none.
    int RowInOwner() const;
    // The property view of a record's node, by its kind and place.
    void ShowProperties(const _ITEMDATA& data, bool project);

    const CRuntimeClass* coord_set_view_class_;
    const CRuntimeClass* coord_set_point_view_class_;
    const CRuntimeClass* core_point_view_class_;
    const CRuntimeClass* antenna_view_class_;
    int active_page_ = 0;
    CExplorerView* splitter_parent_ = nullptr;
    std::string points_text_ = "Points";
    std::string antennas_text_ = "Antennas";
};
