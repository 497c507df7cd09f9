/*
 * Answers the project list's questions about one line and writes edited cells back. Reading passes
 * the project's record with the line's own settings and statistics to the shared cell functions.
 * SetText notes whether the record or the settings took an edit and has the owning view store that
 * part. A new coordinate system takes a longer way, because the coordinate system and core point
 * tasks must follow it before the settings change. Delete leaves the project null, after which the
 * methods that need one fail through RequireProject.
 */
#include "project_db/views/project_view_item.h"

#include <cstring>

#include "outside/database_tasks/task_interfaces.h"
#include "platform/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;

namespace {

// The texts of all lines are handed out from here, valid until the next call.
std::string& TextBuffer() {
    static std::string buffer;
    return buffer;
}

}  // namespace

CProjectViewItem::CProjectViewItem(CProjectView* owner, IProject* p) : project(p), view(owner) {}

CProjectViewItem::~CProjectViewItem() = default;

void CProjectViewItem::RequireProject() const {
    Require(project != nullptr, 1);
}

bool CProjectViewItem::IsLess(CProjectViewItem& other, int column) {
    RequireProject();
    other.RequireProject();
    return ProjectCellLess({project->GetData(), &settings, &statistics},
                           {other.project->GetData(), &other.settings, &other.statistics}, column);
}

// Yields 1 only when this line sorts before the other; equal lines, later lines and items of
// another class give 0.
int CProjectViewItem::Compare(CReportViewItem& other, int column) {
    auto* line = dynamic_cast<CProjectViewItem*>(&other);
    return line && IsLess(*line, column) ? 1 : 0;
}

const char* CProjectViewItem::GetText(int column) {
    RequireProject();
    std::string& buffer = TextBuffer();
    buffer = ProjectCellText({project->GetData(), &settings, &statistics}, column,
                             CProjectView::Formats());
    return buffer.c_str();
}

void CProjectViewItem::SetText(int column, const char* text) {
    RequireProject();
    StoredIn stored = StoredIn::Nothing;
    if (column == kColCoordSystem) {
        ChangeCoordSystem(text ? text : "");
        stored = StoredIn::Settings;
    } else {
        stored = StoreProjectCell(*project->GetData(), settings, column, text);
    }
    // Without a view the edit ends here: the record or the settings hold the value, but no update
    // is requested.
    if (!view) return;
    // Set before OnUpdateItem runs, so the request to redraw the tree is already in place during
    // the update.
    if (column == kColName) view->UpdateTree();
    if (stored == StoredIn::Record)
        view->OnUpdateItem(project);
    else if (stored == StoredIn::Settings)
        view->OnUpdateItem(project, settings);
}

void CProjectViewItem::ChangeCoordSystem(const char* name) {
    // An unchanged name leaves before either task is opened, so choosing the same system again
    // adds no second project use.
    if (std::strncmp(name, settings.szCoordSystem, sizeof settings.szCoordSystem) == 0) return;
    const platform::ui::WaitCursor wait;
    const std::string old_name = settings.szCoordSystem;
    const _PROJECT* record = project->GetData();
    try {
        TaskRef<ICoordSystemTask> systems(kCoordSystemTask);
        TaskRef<ICorePointTask> points(kCorePointTask);
        systems.Open(nullptr, nullptr);
        points.Open(record->SZPROJECTPATH, record->SZPROJECTFILENAME);
        {
            CTransAction transaction;
            // A system that is not found is passed over; one that is found but does not accept the
            // change of its uses fails with 2.
            auto use = [&](const char* system, bool add) {
                Held<ICoordSystem> found{systems->FindCoordSystem(system)};
                if (!found) return;
                Require((add ? found->AddProjectUse(record, 1)
                             : found->RemoveProjectUse(record, 1)) != 0,
                        2);
            };
            const bool is_default = systems && systems->IsDefaultCoordSystem(name) != 0;
            if (systems && !is_default)
                use(name, true);
            else if (systems && systems->IsDefaultCoordSystem(old_name.c_str()) == 0)
                use(old_name.c_str(), false);
            if (points)
                Require(points->SetCoordSystem(systems && is_default ? nullptr : name) != 0, 2);
        }
        points.Release();
        systems.Release();
        // Reached only when the steps above went through; a failure goes to the catch block and
        // the settings keep the old name.
        CopyText(settings.szCoordSystem, name);
        CUavClient::UpdateAllViews(
            IDatabaseTask::QueryRuntimeClass(kCoordSystemTask, "CCoordSystemsView"), view, 0,
            nullptr);
    } catch (const CDatabaseTaskException& e) {
        Report(e);
    }
}

void CProjectViewItem::GetComboStrings(int column, std::vector<std::string>& strings) {
    if (column != kColCoordSystem) return;
    TaskRef<ICoordSystemTask> systems(kCoordSystemTask);
    if (systems) {
        try {
            systems.Open(nullptr, nullptr);
            Held<ITaskTextList> names{systems->GetCoordSystemNames(kCoordSystemNameKind)};
            Require(names != nullptr, 1);
            strings.clear();
            for (int i = 0; i < names->GetCount(); ++i)
                if (const char* n = names->GetAt(i)) strings.push_back(n);
        } catch (const CDatabaseTaskException& e) {
            systems.Release();
            Report(e);
        }
    }
    // Covers a missing task, a failed read and an empty list of names alike, so the cell offers at
    // least one choice.
    if (strings.empty()) strings.push_back("WGS 1984");
}

bool CProjectViewItem::Delete(int flag) {
    RequireProject();
    if (!view || !view->OnDeleteItem(project, settings)) return false;
    // From here on RequireProject fails for this line, so nothing can reach the deleted project
    // through it.
    project = nullptr;
    view->DeleteTreeViewItem(this);
    return CReportViewItem::Delete(flag);
}

void CProjectViewItem::Refresh(int) {
    RequireProject();
    if (view) view->ReloadProject(project);
}

bool CProjectViewItem::IsValidText(int column, const char* text) {
    RequireProject();
    if (column != kColName) return true;
    return view ? view->ValidProjectName(text) : true;
}

void CProjectViewItem::GetEditLimits(int, int column, unsigned& length, double& minimum,
                                     double& maximum) {
    ProjectEditLimits(column, length, minimum, maximum);
}
