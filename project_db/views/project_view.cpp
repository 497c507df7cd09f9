// The project list: its window life, columns, fill, menus and update notifications.
#include "project_db/views/project_view.h"

#include <QMdiSubWindow>
#include <QTimerEvent>
#include <QTreeView>
#include <algorithm>
#include <cstring>

#include "outside/class_extensions/explorer_view.h"
#include "outside/class_extensions/tree_view_ex.h"
#include "platform/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "project_db/views/core/db_steps.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_management.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CProjectView, &RuntimeClass_CReportView);

namespace {

// One set of formats serves all project lists. The defaults hold until OnInitialUpdate replaces
// them with the resource texts, and Formats gives read access.
CellFormats& SharedFormats() {
    static CellFormats formats{"%m/%d/%Y %H:%M:%S", "%Hh%M'"};
    return formats;
}

// Columns the list never lets be edited.
constexpr int kReadOnlyColumns[] = {kColLocation, kColCreated,   kColLastUsed, kColLastArchived,
                                    kColTimeZone, kColBaselines, kColStations};

}  // namespace

const merrow_views::CellFormats& CProjectView::Formats() {
    return SharedFormats();
}

CProjectView::CProjectView() {
    // Registers under the same class that TellAllProjectViews names, which is how this list
    // receives OnUpdateView.
    RegisterUavClient(&RuntimeClass_CProjectView);
}

CProjectView::~CProjectView() {
    // The order follows the pointers: the control shows the lines, m_linePtrs points into m_lines,
    // the lines refer to projects of m_pProjects, and the collection came from the service. Each
    // is dropped before what it depends on.
    ReleaseContents();
    m_linePtrs.clear();
    m_lines.clear();
    if (m_pProjects) m_pProjects->Release();
    m_pProjects = nullptr;
    DropService(m_pProjDb);
    if (m_nTimerId != 0) killTimer(m_nTimerId);
}

bool CProjectView::OnInsertColumn(int column) {
    return ProjectColumnAt(column).inserted;
}

void CProjectView::OnInitialUpdate() {
    // When the start fails, the list stays without columns, lines and timer.
    if (!StartList(this, m_pProjDb)) return;
    SharedFormats().date = LoadString(IDS_DATE_FORMAT, "%m/%d/%Y %H:%M:%S");
    SharedFormats().span = LoadString(IDS_TIMESPAN_FORMAT, "%Hh%M'");

    std::vector<int> widths, aligns;
    for (int c = 0; c < kProjectColumnCount; ++c) {
        widths.push_back(ProjectColumnAt(c).width);
        aligns.push_back(ProjectColumnAt(c).align);
    }
    ColumnLabels(ProjectListMenu(), widths, aligns);
    StateIconsAvailable(false);
    CReportView::OnInitialUpdate();
    // A disabled column also greys the Modify command, since OnEnableMenuItem asks for the
    // column's state.
    for (int column : kReadOnlyColumns) Disable(column);
    EnableComboBox(kColCoordSystem);

    // A window the list is a pane of titles its document itself.
    if (platform::ui::Document* document = GetDocument(); document && !TitledByWindow(this))
        document->SetTitle(LoadString(IDS_PROJECT_MANAGEMENT, "Project Managment"));
    // No collection exists yet, so this first fill fetches one even though reload is false.
    FillProjectList(false);
    // Qt hands out the identifier; a refused timer is tried again a few times.
    for (int attempt = 0; attempt < 100 && m_nTimerId == 0; ++attempt)
        m_nTimerId = startTimer(5000);
}

// With reload the collection is released and fetched again; without it an existing one is reused
// and only the lines are rebuilt. After a failure the result is false, the list is empty and no
// collection is held, so the next fill fetches in either case.
bool CProjectView::FillProjectList(bool reload) {
    const platform::ui::WaitCursor wait;
    // Holds off the timer check until the fill returns, because OnTimer walks and deletes the very
    // lines being rebuilt here.
    const VerificationSuspension suspended;
    // The old lines must go before the collection is released below, as they hold pointers to its
    // projects.
    ReleaseContents();
    m_linePtrs.clear();
    m_lines.clear();
    try {
        Require(m_pProjDb != nullptr, 1);
        ServiceUse use(m_pProjDb);
        if (m_pProjects && reload) {
            m_pProjects->Release();
            m_pProjects = nullptr;
        }
        if (!m_pProjects) {
            m_pProjects = m_pProjDb->GetProjects();
            Require(m_pProjects != nullptr, 1);
            m_pProjects->Sort(5);
        }
        const int32_t count = m_pProjects->GetCount();
        m_lines.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            IProject* project = m_pProjects->GetAt(i);
            if (!project) continue;
            CProjectViewItem line(this, project);
            // A project without this blob gets one created, and its line keeps the settings it was
            // constructed with. If creation fails, the whole fill fails, not just this project.
            // The statistics below follow the same pattern.
            if (Held<IDbBlob> blob{project->GetBlob(kSettingsBlob, kSettingsBlobType)}) {
                ReadBlobRecord(blob.get(), line.settings);
            } else {
                blob.reset(project->CreateBlob(kSettingsBlob, kSettingsBlobType));
                Require(blob != nullptr, 1);
            }
            if (Held<IDbBlob> blob{project->GetBlob(kStatisticsBlob, kStatisticsBlobType)}) {
                ReadBlobRecord(blob.get(), line.statistics);
            } else {
                blob.reset(project->CreateBlob(kStatisticsBlob, kStatisticsBlobType));
                Require(blob != nullptr, 1);
            }
            m_lines.push_back(line);
        }
    } catch (const CDatabaseTaskException& e) {
        // The lines go before the collection they refer to. m_linePtrs is still empty here,
        // because it is filled only after the loop has succeeded.
        m_lines.clear();
        if (m_pProjects) m_pProjects->Release();
        m_pProjects = nullptr;
        Report(e);
        return false;
    }
    // Pointers are taken only once m_lines is complete, since a vector that grows may move its
    // elements and leave earlier pointers dangling. Nothing may be added to m_lines afterwards
    // without rebuilding m_linePtrs.
    for (CProjectViewItem& line : m_lines) m_linePtrs.push_back(&line);
    if (!m_linePtrs.empty()) InsertItems(m_linePtrs);
    SortList(kColName, true);
    return true;
}

bool CProjectView::OnUpdateView(CUavClient*, intptr_t hint, void*) {
    const auto* record = reinterpret_cast<const _UPDATE_HINT*>(hint);
    // A single-item hint concerns only the line shown in the property view, and only if its
    // project has the hinted name. In other cases nothing is changed, yet the result is still
    // true.
    if (record && record->bSingleItem == 1) {
        CReportViewItem* item = PropertyViewItem();
        CProjectViewItem* line = ItemOf(item);
        if (line && line->project &&
            std::strncmp(record->szName, line->project->GetData()->SZPROJECTNAME,
                         sizeof record->szName) == 0) {
            UpdateStatistics(item, uint32_t(record->nKind));
            const auto it = std::find(m_linePtrs.begin(), m_linePtrs.end(), item);
            UpdateItem(int(it - m_linePtrs.begin()), 0, 0);
        }
        return true;
    }
    // Without a single-item hint, as when TellAllProjectViews passes null, everything is fetched
    // again.
    const bool filled = FillProjectList(true);
    // The tree's nodes showed the lines just replaced.
    if (filled && GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
    return filled;
}

// Null for an item that is not a project line. The project comes from m_pProjects, so the pointer
// must not be kept across a fill that releases the collection.
IProject* CProjectView::GetProject(CReportViewItem* item) {
    CProjectViewItem* line = ItemOf(item);
    return line ? line->project : nullptr;
}

CProjectViewItem* CProjectView::ItemOf(CReportViewItem* item) const {
    return dynamic_cast<CProjectViewItem*>(item);
}

CProjectViewItem* CProjectView::LineItem(int line) const {
    return ItemOf(ItemAtLine(line));
}

bool CProjectView::ValidProjectName(const char* name) {
    // A missing collection, as after a failed fill, is an error to the caller and not an invalid
    // name; this is tested before the name itself.
    if (!m_pProjects) Fail(1);
    if (name == nullptr || *name == '\0') return false;
    return m_pProjects->FindProject(name) == nullptr;
}

bool CProjectView::DeleteTreeViewItem(CReportViewItem* item) {
    if (!item || !item->GetTreeView() || !item->GetTreeItem()) return false;
    return item->GetTreeView()->DeleteItem(item->GetTreeItem());
}

void CProjectView::SelectLastUsedProject() {
    int best = -1;
    double latest = 0.0;
    for (int line = 0; line < GetItemCount(); ++line) {
        CProjectViewItem* item = LineItem(line);
        if (!item || !item->project) continue;
        const double used = item->project->GetData()->DLASTINUSE;
        if (used > latest) {
            latest = used;
            best = line;
        }
    }
    // A lone project is selected even when its time is 0; with several such projects the selection
    // stays as it is.
    if (best < 0 && GetItemCount() == 1) best = 0;
    if (best < 0) return;
    SelectLine(best);
    ListCtrl()->scrollTo(ListCtrl()->model()->index(best, 0), QAbstractItemView::EnsureVisible);
}

void CProjectView::OnModifyTerminated() {
    if (!m_bUpdateTree) return;
    // Cleared first, so one request leads to one redraw.
    m_bUpdateTree = false;
    ReleasePropertyView();
    if (GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
}

void CProjectView::OnLineSelectionChanged(const std::vector<int>& indexes) {
    // Only a host that listens for the selected line (the project / coordinate-set management
    // view) is told.
    IListSelectionHost* host = nullptr;
    for (QWidget* w = parentWidget(); w && !host; w = w->parentWidget())
        host = dynamic_cast<IListSelectionHost*>(w);
    if (!host) return;
    CReportViewItem* item = nullptr;
    // No selected line, or more than one, is reported to the host as null. The indexes are
    // positions in m_linePtrs.
    if (indexes.size() == 1 && indexes[0] >= 0 && size_t(indexes[0]) < m_linePtrs.size())
        item = m_linePtrs[size_t(indexes[0])];
    // Stored before the call, so the host's handler can already read it.
    LastPostedItem() = item;
    host->OnViewSelectionChanged(kProjectListId, item);
}

// A single value for all project lists, holding what the latest one reported.
CReportViewItem*& CProjectView::LastPostedItem() {
    static CReportViewItem* item = nullptr;
    return item;
}

void CProjectView::TellAllProjectViews() {
    CUavClient::UpdateAllViews(&RuntimeClass_CProjectView, 0, nullptr);
}

int CProjectView::PropertiesPage() const {
    // The page the hosting tree showed last (a project tree or a management tree).
    if (auto* tree = dynamic_cast<IActivePageTree*>(GetTreeView())) return tree->GetActiveView();
    return 0;
}

int CProjectView::OnEnableMenuItem(int column, int line, unsigned command, void* data) {
    const size_t selected = SelectedLines().size();
    const bool one_line = line >= 0 && selected <= 1;
    switch (command) {
        case ID_PROJECT_NEW:
            return kEnabled;
        case ID_PROJECT_OPEN:
            return dynamic_cast<CProjectManagmentView*>(m_pSplitterParent) ? kGreyed : kLeftOut;
        case ID_PROJECT_MODIFY:
            return one_line && ColumnState(column) != kDisabled ? kEnabled : kGreyed;
        case ID_PROJECT_DELETE:
            return selected >= 1 ? kEnabled : kGreyed;
        case ID_PROJECT_SAVE_AS:
            return GetItemCount() > 0 ? kEnabled : kGreyed;
        case ID_PROJECT_COPY:
        case ID_PROJECT_MOVE:
        case ID_PROJECT_PROPERTIES:
            return one_line ? kEnabled : kGreyed;
        case ID_PROJECT_UPDATE:
        case ID_PROJECT_MERGE:
        case ID_PROJECT_BACKUP:
            return kGreyed;
        default:
            return CReportView::OnEnableMenuItem(column, line, command, data);
    }
}

void CProjectView::OnContextItem(int column, int line, unsigned command, void* data) {
    switch (command) {
        case ID_PROJECT_NEW:
            if (CreateProject()) TellAllProjectViews();
            return;
        case ID_PROJECT_MODIFY:
            // The menu supplies a column number, while Modify is given the column's position.
            Modify(line, PositionOfColumn(column));
            return;
        case ID_PROJECT_DELETE:
            // The property view may be showing one of the lines about to be deleted, so it is
            // closed first.
            ReleasePropertyView();
            DeleteSelectedLines();
            return;
        case ID_PROJECT_SAVE_AS:
            SaveAs(nullptr, 0xFFFFFFFFu);
            return;
        case ID_PROJECT_COPY:
            if (Copy(line)) RefreshAfterChange();
            return;
        case ID_PROJECT_MOVE:
            if (Move(line)) RefreshAfterChange();
            return;
        case ID_PROJECT_PROPERTIES:
            if (EditProject(line, PropertiesPage())) {
                // Updated while its line still exists; the notification that follows makes the
                // lists replace their lines.
                UpdatePropertyView();
                TellAllProjectViews();
            }
            return;
        case ID_PROJECT_OPEN:
        case ID_PROJECT_UPDATE:
        case ID_PROJECT_MERGE:
        case ID_PROJECT_BACKUP:
            return;
        default:
            CReportView::OnContextItem(column, line, command, data);
    }
}

void CProjectView::RefreshAfterChange() {
    {
        const platform::ui::WaitCursor wait;
        // Closed before the fill replaces the line it shows. The inner block ends the wait cursor
        // before the other lists are told.
        ReleasePropertyView();
        if (FillProjectList(true) && GetTreeView()) GetTreeView()->RedrawTree(1, 1, 0);
    }
    TellAllProjectViews();
}

void CProjectView::timerEvent(QTimerEvent* event) {
    // Qt delivers every timer of this widget here; OnTimer ignores identifiers other than
    // m_nTimerId.
    OnTimer(event->timerId());
}
