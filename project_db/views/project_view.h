#pragma once
// The project list: one line per project of the project database, with the row commands that
// create, edit, copy, move and delete projects, in-place edits stored at once, a timer that
// checks one project every five seconds, and a reload whenever another project list announces
// a change.
#include <vector>

#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/uav_client.h"
#include "outside/database_tasks/database_task.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/core/project_cells.h"
#include "project_db/views/export.h"
#include "project_db/views/project_view_item.h"

class CExplorerView;

SUITE_DECLARE_RUNTIME_CLASS(CProjectView);

// A window that hosts a project list and listens for its single selected line (null when not
// exactly one line is selected).
class ILineSelectionHost {
public:
    virtual void OnProjectLineSelected(CReportViewItem* item) = 0;

protected:
    ~ILineSelectionHost() = default;
};

// A tree beside a project list that knows the property page it showed last.
class IActivePageTree {
public:
    virtual int GetActiveView() const = 0;

protected:
    ~IActivePageTree() = default;
};

class MERROW_VIEWS_API CProjectView : public CReportView, public CUavClient {
public:
    CProjectView();
    ~CProjectView() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CProjectView; }

    void OnInitialUpdate() override;
    bool OnInsertColumn(int column) override;
    bool OnUpdateView(CUavClient* sender, intptr_t hint, void* object) override;

    // The view's own operations, in their slot order.
    virtual bool OnUpdateItem(IProject* project, const ProjDb::_projectSETTINGS& settings);
    virtual bool OnUpdateItem(IProject* project);
    virtual bool OnDeleteItem(IProject* project, const ProjDb::_projectSETTINGS& settings);
    virtual IProject* GetProject(CReportViewItem* item);
    virtual bool UpdateStatistics(CReportViewItem* item, uint32_t value);
    virtual bool CreateProject();
    virtual bool EditProject(int line, int page);
    virtual bool Copy(int line);
    virtual bool Move(int line);
    virtual bool OnVerifyProject(IProject* project);

    bool ValidProjectName(const char* name);
    bool ReloadProject(IProject* project);
    bool DeleteTreeViewItem(CReportViewItem* item);
    void SelectLastUsedProject();
    void UpdateTree() { m_bUpdateTree = true; }
    void SetSplitterParent(CExplorerView* parent) { m_pSplitterParent = parent; }
    CExplorerView* GetSplitterParent() const { return m_pSplitterParent; }

    // Verification is suspended while any suspension is in force: each TRUE counts, each FALSE
    // ends one.
    static void SuspendProjectVerification(bool suspend);
    static bool ProjectVerificationSuspended();

    // The timer's message (identifier `id`), also for tests.
    void OnTimer(int id);
    int TimerId() const { return m_nTimerId; }
    unsigned VerifyLine() const { return m_nVerifyLine; }

    // The formats the lines use (loaded by every initial update).
    static const merrow_views::CellFormats& Formats();

    IProjDb* Service() const { return m_pProjDb; }
    IProjects* Projects() const { return m_pProjects; }
    // The item last handed to a listening host.
    static CReportViewItem*& LastPostedItem();

protected:
    void OnContextItem(int column, int line, unsigned command, void* data) override;
    int OnEnableMenuItem(int column, int line, unsigned command, void* data) override;
    void OnDeleteItem(bool begin) override;
    void OnModifyTerminated() override;
    void OnLineSelectionChanged(const std::vector<int>& indexes) override;
    void timerEvent(QTimerEvent* event) override;

    bool FillProjectList(bool reload);

private:
    // Tells every other project list to reload.
    void TellAllProjectViews();
    // The steps after Copy and Move: reload, redraw the tree, tell the others.
    void RefreshAfterChange();
    int PropertiesPage() const;
    CProjectViewItem* LineItem(int line) const;
    CProjectViewItem* ItemOf(CReportViewItem* item) const;

    IProjDb* m_pProjDb = nullptr;
    IProjects* m_pProjects = nullptr;
    std::vector<CProjectViewItem> m_lines;
    std::vector<CReportViewItem*> m_linePtrs;
    int m_nTimerId = 0;
    unsigned m_nVerifyLine = 0;
    bool m_bUpdateTree = false;
    CExplorerView* m_pSplitterParent = nullptr;
    bool m_bDeleteUse = false;           // the deletion bracket holds a use of the database
    bool m_bDeleteSuspended = false;     // the deletion bracket suspended verification
    bool m_bVerifyFailureShown = false;  // a verification failure was reported once
};

// Suspends the project lists' verification for the lifetime of a scope.
class MERROW_VIEWS_API VerificationSuspension {
public:
    VerificationSuspension() { CProjectView::SuspendProjectVerification(true); }
    ~VerificationSuspension() { CProjectView::SuspendProjectVerification(false); }
    VerificationSuspension(const VerificationSuspension&) = delete;
    VerificationSuspension& operator=(const VerificationSuspension&) = delete;
};
