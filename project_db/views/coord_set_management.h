#pragma once
// The project / coordinate-set management view, page and sheet: an explorer view with a tree
// on the left and the list or task view of the tree's node on the right, in three modes (0
// projects and coordinate sets, 1 projects only, 2 coordinate sets only). The view stands in
// an MDI child window of its own or in a property page, and the page alone in a property
// sheet, which hands every selection change to the sheets built on it (the open and assign
// sheets).
#include <QPointer>

#include "outside/class_extensions/explorer_view.h"
#include "outside/class_extensions/property_sheet_ex.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "outside/database_tasks/task_views.h"
#include "platform/runtime_class.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetManagementView);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetManagementPropertyPage);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetManagementPropertySheet);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetManagementChildFrame);
SUITE_DECLARE_RUNTIME_CLASS(CProjectCoordSetManagementDoc);

using _ITEMDATA = CTreeViewEx::_ITEMDATA;

class CProjectCoordSetManagementPropertySheet;

class MERROW_VIEWS_API CProjectCoordSetManagementView : public CExplorerView,
                                                        public IListSelectionHost {
public:
    // The lists that report their selected line.
    enum VIEW_ID : int {
        kNoView = merrow_views::kNoListId,
        kProjectList = merrow_views::kProjectListId,
        kCoordSetList = merrow_views::kCoordSetListId,
    };

    explicit CProjectCoordSetManagementView(int mode = 0);
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetManagementView;
    }

    // The mode the panes are chosen by when the window is made.
    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    // The item data of the tree's selected node, or null.
    _ITEMDATA* CurrentSelection() const;

    // The view's own operations, in their slot order.
    virtual void CurrentSelection(_ITEMDATA* data) { current_ = data; }
    // Nonzero refuses the change; the view never does.
    virtual int OnSelectionChange(HTREEITEM old_node, HTREEITEM new_node);
    virtual void OnSelectionChanged(HTREEITEM old_node, HTREEITEM new_node);

    bool Create(QWidget* parent) override;
    void OnInitialUpdate() override;
    // A list reports its selected line (the message 0x0400).
    void OnViewSelectionChanged(int view_id, CReportViewItem* line) override;

private:
    _ITEMDATA* current_ = nullptr;  // as the tree last reported it; read through the tree
    int mode_;
};

class MERROW_VIEWS_API CProjectCoordSetManagementPropertyPage : public CPropertyPageEx,
                                                                public CObject {
public:
    // Dialog 134 with the caption given (string 61452 "General" by default).
    explicit CProjectCoordSetManagementPropertyPage(int mode = 0,
                                                    const QString& caption = QString());
    ~CProjectCoordSetManagementPropertyPage() override;
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetManagementPropertyPage;
    }

    void SetMode(int mode);
    int Mode() const { return mode_; }
    CProjectCoordSetManagementView* GetView() const { return view_; }

    // The page's own operations, in their slot order: forwarded to a management sheet.
    virtual void OnSelectionChanged(int view_id, CReportViewItem* line);
    virtual void OnSelectionChanged(_ITEMDATA* old_data, _ITEMDATA* new_data);
    virtual void OnDlgItemExchanged();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool event(QEvent* event) override;

private:
    CProjectCoordSetManagementPropertySheet* ManagementSheet() const;
    // The view is in place: the lists select what was used last.
    int OnDlgItemExchanged(uintptr_t wparam, intptr_t lparam);

    QPointer<CProjectCoordSetManagementView> view_;
    int mode_;
};

class MERROW_VIEWS_API CProjectCoordSetManagementPropertySheet : public CPropertySheetEx,
                                                                 public CObject {
public:
    explicit CProjectCoordSetManagementPropertySheet(int mode = 0, QWidget* parent = nullptr);
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetManagementPropertySheet;
    }

    void SetMode(int mode);
    int Mode() const { return mode_; }
    // The item data of the selected tree node of the management page shown (the first page
    // when another is shown), or null.
    _ITEMDATA* CurrentSelection() const;
    CProjectCoordSetManagementPropertyPage& ManagementPage() { return page_; }

    // What the derived sheets hear, in slot order; nothing here.
    virtual void OnSelectionChanged(int /*view_id*/, CReportViewItem* /*line*/) {}
    virtual void OnSelectionChanged(_ITEMDATA* /*old_data*/, _ITEMDATA* /*new_data*/) {}
    virtual void OnDlgItemExchanged() {}
    // The management page showing or leaving sets the Apply button (12321) through this, so
    // that a derived sheet keeps its own rule for it.
    virtual void EnableApplyButton(bool enable);

protected:
    // The line of a list when exactly one is selected, else null.
    static CReportViewItem* GetCurrentSelectedLine(CReportView* view);

    CProjectCoordSetManagementPropertyPage page_;
    int mode_;
};

class MERROW_VIEWS_API CProjectCoordSetManagementChildFrame : public platform::ui::MdiChildFrame,
                                                              public CObject {
public:
    CProjectCoordSetManagementChildFrame();
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetManagementChildFrame;
    }
};

class MERROW_VIEWS_API CProjectCoordSetManagementDoc : public platform::ui::Document,
                                                       public CObject {
public:
    const CRuntimeClass* GetRuntimeClass() const override {
        return &RuntimeClass_CProjectCoordSetManagementDoc;
    }
    bool OnNewDocument() override { return platform::ui::Document::OnNewDocument(); }
};
