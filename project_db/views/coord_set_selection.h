#pragma once
// The project / coordinate-set selection view: the projects and coordinate sets twice, in an
// upper and a lower row, so that two records can be chosen at once. It keeps the chosen node
// of each row, can refuse the same record in both rows (the record chosen in one row shows the
// stop image in the other) and can refuse the property nodes under a record. With its own MDI
// child frame and document, for hosting programs.
#include "outside/class_extensions/explorer_view.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetSelectionView);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetSelectionChildFrame);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetSelectionDoc);

class MERROW_VIEWS_API CProjectCoordSetSelectionView : public CExplorerView {
public:
    CProjectCoordSetSelectionView();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetSelectionView;
    }

    HTREEITEM CurrentUpperSelection() const { return upper_; }
    HTREEITEM CurrentLowerSelection() const { return lower_; }
    CTreeViewEx* UpperView() const { return upper_tree_; }
    CTreeViewEx* LowerView() const { return lower_tree_; }
    // Whether one record may be chosen in both rows (not at start).
    void EnableEqualSelection(bool enable) { equal_allowed_ = enable; }
    // Whether the property nodes under a record may be chosen (at start they may).
    void EnableSelectProperties(bool enable) { properties_allowed_ = enable; }
    // The node of a row that shows the stop image for the record chosen in the other row.
    HTREEITEM MarkedItem(int row) const { return row == 0 ? upper_marked_ : lower_marked_; }

    // The view's own operations, in their slot order.
    virtual void CurrentUpperSelection(CTreeViewEx* tree, HTREEITEM node);
    virtual void CurrentLowerSelection(CTreeViewEx* tree, HTREEITEM node);
    // Nonzero refuses the change in row `row` (0 upper, 1 lower).
    virtual int OnSelectionChange(int row, HTREEITEM old_node, HTREEITEM new_node);
    virtual void OnSelectionChanged(int /*row*/, HTREEITEM /*old_node*/, HTREEITEM /*new_node*/) {}
    virtual bool IsCurrentSelectionEqual();
    virtual bool IsCurrentSelectionValid();
    virtual bool IsPropertyItem(CTreeViewEx* tree, HTREEITEM node);
    virtual void DisableEqualTreeViewItem(int row, HTREEITEM node);

    bool Create(QWidget* parent) override;
    void OnInitialUpdate() override;

private:
    CTreeViewEx* TreeOf(int row) const;
    // A node kept from before, or null when its tree has dropped it meanwhile.
    static HTREEITEM Alive(CTreeViewEx* tree, HTREEITEM node);

    CTreeViewEx* upper_tree_ = nullptr;
    CTreeViewEx* lower_tree_ = nullptr;
    HTREEITEM upper_marked_ = nullptr;
    HTREEITEM lower_marked_ = nullptr;
    HTREEITEM upper_ = nullptr;
    HTREEITEM lower_ = nullptr;
    bool equal_allowed_ = false;
    bool properties_allowed_ = true;
    int stop_image_ = CTreeViewEx::kStopClosedFolder;
};

class MERROW_VIEWS_API CProjectCoordSetSelectionChildFrame : public platform::ui::MdiChildFrame,
                                                             public CObject {
public:
    CProjectCoordSetSelectionChildFrame();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetSelectionChildFrame;
    }
};

class MERROW_VIEWS_API CProjectCoordSetSelectionDoc : public platform::ui::Document,
                                                      public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetSelectionDoc;
    }
    bool OnNewDocument() override { return platform::ui::Document::OnNewDocument(); }
};
