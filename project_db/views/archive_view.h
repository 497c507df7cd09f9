#pragma once
// The file-archive list: one line per file archive of the project database. It creates
// archives and edits their properties through the archive sheet, stores a name or note edited
// in place at once, deletes the selected lines in one transaction, and reloads whenever
// another archive list announces a change.
#include <memory>
#include <vector>

#include "outside/class_extensions/report_view.h"
#include "outside/class_extensions/uav_client.h"
#include "outside/database_tasks/database_task.h"
#include "project_db/engine/proj_db.h"
#include "project_db/views/archive_view_item.h"
#include "project_db/views/export.h"

SUITE_DECLARE_RUNTIME_CLASS(CFileArchiveView);

class MERROW_VIEWS_API CFileArchiveView : public CReportView, public CUavClient {
public:
    CFileArchiveView();
    ~CFileArchiveView() override;
    const CRuntimeClass* GetRuntimeClass() const override { return &RuntimeClass_CFileArchiveView; }

    void OnInitialUpdate() override;
    bool OnUpdateView(CUavClient* sender, intptr_t hint, void* object) override;

    // The view's own operations, in their slot order.
    // Writes the archive's record; false (reported, the record read again, nobody told) when
    // the database refused it.
    virtual bool OnUpdateItem(IFileArchive* archive);
    virtual bool OnDeleteItem(IFileArchive* archive);
    virtual bool CreateFileArchive();
    virtual bool EditFileArchive(int line);

    bool FillFileArchiveList(bool reload);
    // Not empty and no archive of the collection has it (not even the line's own).
    bool ValidFileArchiveName(const char* name);
    bool DeleteTreeViewItem(CReportViewItem* item);
    void UpdateTree() { m_bUpdateTree = true; }
    // The date format of the "Date Created" column.
    const std::string& DateFormat() const { return m_strDateFormat; }

    IProjDb* Service() const { return m_pProjDb; }
    IFileArchives* Archives() const { return m_pFileArchives; }

protected:
    void OnContextItem(int column, int line, unsigned command, void* data) override;
    int OnEnableMenuItem(int column, int line, unsigned command, void* data) override;
    void OnDeleteItem(bool begin) override;
    void OnModifyTerminated() override;

private:
    void TellAllArchiveViews();
    CFileArchiveViewItem* LineItem(int line) const;

    IProjDb* m_pProjDb = nullptr;
    IFileArchives* m_pFileArchives = nullptr;
    std::vector<CFileArchiveViewItem> m_lines;
    std::vector<CReportViewItem*> m_linePtrs;
    std::unique_ptr<CTransAction> m_pDeletion;  // the pending deletion of selected lines
    bool m_bDeleteUse = false;                  // the deletion holds a use of the database
    bool m_bDeleteRefused = false;              // its start failed: nothing is erased
    bool m_bEraseFailed = false;                // an erase of the deletion failed
    bool m_bUpdateTree = false;
    std::string m_strDateFormat = "%m/%d/%Y %H:%M:%S";
};
