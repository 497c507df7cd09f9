// The project list's operations that change projects: the two sheets, copy and move, the
// deletion of selected lines, the writes after an in-place edit, re-reading a record and the
// statistics.
#include <QApplication>
#include <optional>

#include "outside/class_extensions/tree_view_ex.h"
#include "platform/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/folder_rules.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_browse_dialog.h"
#include "project_db/views/project_prop_sheet.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;

// Lets the sheet create the project, then refills the list and selects the new line. When the
// sheet returns null the list is not touched.
bool CProjectView::CreateProject() {
    const VerificationSuspension suspended;
    CProjectPropSheet sheet(IDS_NEW_PROJECT, nullptr, 0);
    IProject* made = sheet.CreateNewProject(0, m_pProjects);
    if (!made) return false;
    const platform::ui::WaitCursor wait;
    ReleasePropertyView();
    const bool filled = FillProjectList(false);
    if (filled) {
        // The new line is found by object address, not by name, so the refilled list has to hold
        // the same IProject object that the sheet returned.
        for (int line = 0; line < GetItemCount(); ++line)
            if (GetProject(ItemAtLine(line)) == made) SelectLine(line);
        if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
    }
    return filled;
}

bool CProjectView::EditProject(int line, int page) {
    const VerificationSuspension suspended;
    CProjectPropSheet sheet(IDS_PROJECT_PROPERTIES, nullptr, 0);
    try {
        CProjectViewItem* item = LineItem(line);
        // A line without an item or a project raises an exception here, which ends in the report
        // below and a false result.
        Require(item && item->project, 1);
        if (!sheet.EditProject(item->project, page)) return false;
        const platform::ui::WaitCursor wait;
        ServiceUse use(m_pProjDb);
        // The sheet works on the stored project, so the line's own copy of the settings is read
        // again from the blob before the line is redrawn.
        Held<IDbBlob> blob{item->project->GetBlob(kSettingsBlob, kSettingsBlobType)};
        Require(blob != nullptr, 1);
        ReadBlobRecord(blob.get(), item->settings);
        // The blob is let go before the service use that it was read under. On an exception the
        // order is the same, since the blob is declared later and so destroyed first.
        blob.reset();
        use.Close();
        UpdateItem(ReportViewItemIndex(line), 0, 0);
        if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
        return true;
    } catch (const CDatabaseTaskException& e) {
        Report(e);
        return false;
    }
}

namespace {

// Copy and Move share these steps; `copy` picks the title, the rules of the dialog and the final
// call. A cancelled dialog and a reported failure both give false.
bool CopyOrMove(CProjectView* view, IProjDb* db, CProjectViewItem* item, bool copy) {
    const VerificationSuspension suspended;
    const QString title = platform::ui::FromUtf8(copy ? LoadString(IDS_COPY_TO, "Copy To")
                                                      : LoadString(IDS_MOVE_TO, "Move To"));
    const QString label =
        platform::ui::FromUtf8(LoadString(IDS_PROJECT_NAME_LABEL, "Project name :"));
    try {
        Require(item && item->project, 1);
        const _PROJECT* record = item->project->GetData();
        CProjectBrowseDialog dialog(copy, view, record->SZPROJECTPATH, title,
                                    record->SZPROJECTNAME);
        dialog.SetNameLength(40);
        dialog.SetNameLabel(label);
        if (dialog.DoModal() != platform::IDOK) return false;
        const platform::ui::WaitCursor wait;
        const std::string folder = WithTrailingSlash(dialog.GetPath());
        const std::string name = dialog.GetName();
        // The service use starts after the dialog has closed, so it is not held while the user
        // decides.
        ServiceUse use(db);
        const int done = copy ? item->project->Duplicate(folder.c_str(), name.c_str())
                              : item->project->Relocate(folder.c_str(), name.c_str());
        // Duplicate and Relocate answer non-zero for success, the reverse of Erase and Update
        // below, where 0 is success.
        Require(done != 0, 2);
        return true;
    } catch (const CDatabaseTaskException& e) {
        Report(e);
        return false;
    }
}

}  // namespace

bool CProjectView::Copy(int line) {
    return CopyOrMove(this, m_pProjDb, LineItem(line), true);
}

bool CProjectView::Move(int line) {
    return CopyOrMove(this, m_pProjDb, LineItem(line), false);
}

// Brackets a run of deletions: the call with true opens the database and suspends verification,
// the call with false undoes both. The two flags record how far the start got. If ReopenDB fails,
// neither is set here, and the closing call then neither resumes verification nor closes the
// database on its account.
void CProjectView::OnDeleteItem(bool begin) {
    if (begin) {
        try {
            Require(m_pProjDb != nullptr, 1);
            Require(m_pProjDb->ReopenDB() != 0, 2);
            m_bDeleteUse = true;
            SuspendProjectVerification(true);
            m_bDeleteSuspended = true;
            ReleasePropertyView();
        } catch (const CDatabaseTaskException& e) {
            Report(e);
        }
        return;
    }
    if (m_bDeleteSuspended) SuspendProjectVerification(false);
    m_bDeleteSuspended = false;
    if (m_bDeleteUse && m_pProjDb) m_pProjDb->CloseDB();
    m_bDeleteUse = false;
    // Sent after the database use has ended, and also when no project was erased.
    TellAllProjectViews();
    CUavClient::UpdateAllViews(
        IDatabaseTask::QueryRuntimeClass(kCoordSystemTask, "CCoordSystemsView"), this, 0, nullptr);
}

bool CProjectView::OnDeleteItem(IProject* project, const ProjDb::_projectSETTINGS&) {
    // This stands outside Reported, so a null project raises its exception to the caller and is
    // not reported here.
    if (!project) Fail(1);
    return Reported([&] {
        Require(m_pProjDb != nullptr, 1);
        // No ServiceUse is taken here, unlike in the updates below: the opening call of the other
        // overload holds the database open for the whole run.
        const int32_t status = project->Erase();
        if (status == 0) return true;
        // -905 also answers an erase that changed nothing (the project's files in use): the
        // project went only when its record cannot be read any more.
        return status == -905 && !project->Refresh();
    });
}

bool CProjectView::OnUpdateItem(IProject* project) {
    return Reported([&] {
        Require(project != nullptr && m_pProjDb != nullptr, 1);
        ServiceUse use(m_pProjDb);
        if (project->Update() != 0) {
            // What was typed did not go in: the line shows the stored record again.
            project->Refresh();
            Fail(2);
        }
        // Closed before the other views are told, so that this use is not held while they update.
        use.Close();
        TellAllProjectViews();
        return true;
    });
}

bool CProjectView::OnUpdateItem(IProject* project, const ProjDb::_projectSETTINGS& settings) {
    // The line is needed only when the write fails, to put its settings back to what is stored. A
    // project without a line is written all the same.
    CProjectViewItem* line = nullptr;
    for (CProjectViewItem& l : m_lines)
        if (l.project == project) line = &l;
    return Reported([&] {
        Require(project != nullptr && m_pProjDb != nullptr, 1);
        ServiceUse use(m_pProjDb);
        Held<IDbBlob> blob{project->GetBlob(kSettingsBlob, kSettingsBlobType)};
        if (!blob) {
            // The line shows the settings that are stored (none: the defaults).
            if (line) line->settings = {};
            Fail(1);
        }
        if (!blob->Write(&settings, sizeof settings)) {
            if (line) ReadBlobRecord(blob.get(), line->settings);
            Fail(2);
        }
        blob.reset();
        use.Close();
        TellAllProjectViews();
        return true;
    });
}

bool CProjectView::ReloadProject(IProject* project) {
    return Reported([&] {
        Require(project != nullptr && m_pProjDb != nullptr, 1);
        ServiceUse use(m_pProjDb);
        Require(project->Refresh() != 0, 2);
        return true;
    });
}

bool CProjectView::UpdateStatistics(CReportViewItem* item, uint32_t) {
    CProjectViewItem* line = ItemOf(item);
    return Reported([&] {
        Require(line && line->project && m_pProjDb, 1);
        // The counts start at zero and are replaced by the stored ones if the project has the
        // blob; otherwise a new blob is created and receives the zeros.
        _projectSTATISTICS counts;
        ServiceUse use(m_pProjDb);
        {
            // The inner block ends the blob and then the transaction, in reverse order of
            // declaration, before the service use is closed.
            CTransAction transaction;
            Held<IDbBlob> blob{line->project->GetBlob(kStatisticsBlob, kStatisticsBlobType)};
            if (blob)
                ReadBlobRecord(blob.get(), counts);
            else
                blob.reset(line->project->CreateBlob(kStatisticsBlob, kStatisticsBlobType));
            Require(blob != nullptr, 1);
            blob->Write(&counts, sizeof counts);
        }
        use.Close();
        // Reached only when nothing above raised an exception, so after a failure the line keeps
        // the counts it showed.
        line->statistics = counts;
        return true;
    });
}
