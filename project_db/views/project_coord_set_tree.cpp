/*
 * Fills the tree of projects and coordinate sets and keeps the views beside it in step with the
 * selected node. The node's level drives nearly everything: 1 is a project, 2 a coordinate set,
 * and 3 to 5 are the core point, set point and antenna views. Insertion ties a node to its list,
 * line and record; selection later relies on those ties to switch views, hand a view its project
 * or set, and build the property page. Levels 3 to 5 add entries only while a matching view stands
 * in the splitter.
 */
#include "project_db/views/project_coord_set_tree.h"

#include <QCursor>

#include "outside/class_extensions/explorer_view.h"
#include "outside/database_tasks/task_views.h"
#include "platform/ui/qt_text.h"
#include "project_db/views/coord_set_management.h"
#include "project_db/views/coord_set_selection.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/tree_lines.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CProjectCoordSetTree, &RuntimeClass_CTreeViewEx);

// clang-format off
const int CProjectCoordSetTree::kCoordSetColumns[] = {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 2, -1};
// The arrays are passed without a length, so -1 has to stay as the last entry. The shorter lists
// serve the single property pages, the full one the node of the set itself.
const int CProjectCoordSetTree::kCoordSetGeneralColumns[] = {0, 1, 3, 4, 2, -1};
const int CProjectCoordSetTree::kCoordSetDictionaryColumns[] = {0, 7, 8, 9, 10, 11, 12, 2, -1};
const int CProjectCoordSetTree::kCoordSetStatisticsColumns[] = {0, 3, 4, 6, -1};
// clang-format on

namespace {

// A selection view counts as owner only when it has more than one row; otherwise null comes back
// and the handlers go on to try the management view.
CProjectCoordSetSelectionView* SelectionOwner(CExplorerView* owner) {
    auto* view = dynamic_cast<CProjectCoordSetSelectionView*>(owner);
    return view && view->GetNumOfRows() > 1 ? view : nullptr;
}

}  // namespace

// The view classes of the other tasks are looked up by name. A lookup may leave null, which
// LevelView and OnAddItems test for, so that the level in question stays without entries.
CProjectCoordSetTree::CProjectCoordSetTree()
    : coord_set_view_class_(IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetView")),
      coord_set_point_view_class_(
          IDatabaseTask::QueryRuntimeClass(kCoordSetTask, "CCoordSetPointView")),
      core_point_view_class_(IDatabaseTask::QueryRuntimeClass(kCorePointTask, "CCorePointView")),
      antenna_view_class_(IDatabaseTask::QueryRuntimeClass(kAntennaTask, "CAntennaView")) {}

void CProjectCoordSetTree::OnInitialUpdate() {
    EnableHeader(true, platform::ui::FromUtf8(LoadString(IDS_TREE_CONTENTS, "Contents")));
    CTreeViewEx::OnInitialUpdate();
    ShowSelectionAlways(true);
    // Loaded before InitTree, because OnAddItems hands these texts out as the names of the point
    // and antenna nodes.
    points_text_ = LoadString(IDS_POINTS, "Points");
    antennas_text_ = LoadString(IDS_ANTENNAS, "Antennas");
    InitTree(ProjectCoordSetTreeMenu());
    AllowEdit(false);
    if (!GetSelectedItem() && GetRootItem()) SelectItem(GetRootItem());
}

const CRuntimeClass* CProjectCoordSetTree::LevelClass(int level) const {
    switch (level) {
        case 3:
            return core_point_view_class_;
        case 4:
            return coord_set_point_view_class_;
        case 5:
            return antenna_view_class_;
        default:
            return nullptr;
    }
}

QWidget* CProjectCoordSetTree::LevelView(int level) const {
    const CRuntimeClass* wanted = LevelClass(level);
    if (!splitter_parent_ || !wanted) return nullptr;
    // The search stops at the first null, so a view behind a gap in the numbering would not be
    // found.
    for (int i = 0; QWidget* view = splitter_parent_->GetRightView(i, 0); ++i)
        if (IsOfClass(view, wanted)) return view;
    return nullptr;
}

bool CProjectCoordSetTree::IsProjectItem(HTREEITEM node) const {
    const _ITEMDATA* data = GetItemData(node);
    return data && IsExactly(data->pView, &RuntimeClass_CProjectView);
}

bool CProjectCoordSetTree::IsCoordSetItem(HTREEITEM node) const {
    const _ITEMDATA* data = GetItemData(node);
    return data && IsExactly(data->pView, coord_set_view_class_);
}

// Gives -1 when there is no owner or this tree is in none of its left panes; the callers test for
// that before they pass a row on.
int CProjectCoordSetTree::RowInOwner() const {
    const CExplorerView* owner = Explorer();
    for (int row = 0; owner && row < owner->GetNumOfRows(); ++row)
        if (owner->GetLeftPane(row) == this) return row;
    return -1;
}

void CProjectCoordSetTree::OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned&,
                                      int& unavailable, HTREEITEM parent) {
    unavailable = 0;
    CReportView* list = nullptr;
    // Level 1 takes its lines from report view 0 and level 2 from report view 1, the latter only
    // if it is of the coordinate set class. `unavailable` is raised when that class itself is
    // missing; a missing list merely adds nothing.
    if (level == 1) {
        list = dynamic_cast<CProjectView*>(ReportView(0));
    } else if (level == 2) {
        if (!coord_set_view_class_) {
            unavailable = 1;
            return;
        }
        list = ReportView(1);
        if (!IsOfClass(list, coord_set_view_class_)) list = nullptr;
    }
    if (!list) return;
    // The branch's node shows its list, also while the list is empty.
    if (_ITEMDATA* branch = GetItemData(parent)) branch->pView = list;
    list->EnableMultiSelection(false);
    items = ShownLines(*list);
}

void CProjectCoordSetTree::OnAddItems(int level, std::vector<std::string>& texts, unsigned&,
                                      int& unavailable, HTREEITEM) {
    unavailable = 0;
    if (!LevelView(level)) return;
    texts.push_back(level == 5 ? antennas_text_ : points_text_);
}

// Ties a new node to what it stands for. Projects and sets take their object from the list line; a
// project also records its path and file name, which the antenna view needs later.
void CProjectCoordSetTree::OnInsertChildItem(_ITEMDATA& data) {
    switch (data.nLevel) {
        case 1:
            if (data.nKind != kDynamic) return;
            if (auto* projects = dynamic_cast<CProjectView*>(data.pView)) {
                if (IProject* project = projects->GetProject(data.pReportViewItem)) {
                    data.pObject = project;
                    data.szPath = project->GetData()->SZPROJECTPATH;
                    data.szFileName = project->GetData()->SZPROJECTFILENAME;
                }
            }
            return;
        case 2:
            if (data.nKind != kDynamic || !IsOfClass(data.pView, coord_set_view_class_)) return;
            if (auto* sets = dynamic_cast<ICoordSetView*>(data.pView))
                data.pObject = sets->GetCoordSet(data.pReportViewItem);
            return;
        case 3:
        case 4:
        case 5:
            if (data.nKind != kNamed) return;
            if (QWidget* view = LevelView(data.nLevel)) {
                // Only the view and the line are changed. The object, path and file name stay as
                // they came in, since OnItemSelected reads them from this node to tell the view
                // whose data to show.
                data.pView = view;
                data.pReportViewItem = nullptr;
            }
            return;
        default:
            return;
    }
}

int CProjectCoordSetTree::OnItemSelecting(HTREEITEM old_node, HTREEITEM new_node) {
    if (CProjectCoordSetSelectionView* owner = SelectionOwner(Explorer())) {
        // A node with the stop image, or one directly below such a node, is answered with 1 before
        // the owner is asked.
        if (ShowsStopImage(new_node) || (new_node && ShowsStopImage(new_node->parent()))) return 1;
        const int row = RowInOwner();
        return row < 0 ? 0 : owner->OnSelectionChange(row, old_node, new_node);
    }
    if (auto* owner = dynamic_cast<CProjectCoordSetManagementView*>(Explorer()))
        return owner->OnSelectionChange(old_node, new_node);
    return 0;
}

void CProjectCoordSetTree::OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) {
    if (CProjectCoordSetSelectionView* owner = SelectionOwner(Explorer())) {
        // The owner, and the property page around a management view, hear of the change before the
        // view is switched below.
        if (const int row = RowInOwner(); row >= 0)
            owner->OnSelectionChanged(row, old_node, new_node);
    } else if (auto* view = dynamic_cast<CProjectCoordSetManagementView*>(Explorer())) {
        view->OnSelectionChanged(old_node, new_node);
        if (auto* page =
                dynamic_cast<CProjectCoordSetManagementPropertyPage*>(view->parentWidget()))
            page->OnSelectionChanged(GetItemData(old_node), GetItemData(new_node));
    }
    SwitchView(old_node, new_node);

    const _ITEMDATA* data = GetItemData(new_node);
    if (!data) return;
    if (data->nLevel >= 3 && data->nLevel <= 5 && data->nKind == kNamed) {
        // Selecting the same node again does not load its points or antennas a second time.
        if (new_node == old_node) return;
        if (data->nLevel == 3 || data->nLevel == 5) SwitchView(old_node, new_node);
        const CRuntimeClass* wanted = LevelClass(data->nLevel);
        // The node's view is checked against the class its level calls for before it is given any
        // data.
        if (!IsOfClass(data->pView, wanted)) return;
        if (data->nLevel == 3) {
            if (auto* points = dynamic_cast<ICorePointView*>(data->pView)) {
                // The cast checks nothing: the level alone says that the object is a project here
                // and a coordinate set at level 4. The project or set has to be in place before
                // RefreshView loads its data.
                points->SetProject(static_cast<IProject*>(data->pObject));
                points->RefreshView(1);
            }
        } else if (data->nLevel == 4) {
            if (auto* points = dynamic_cast<ICoordSetPointView*>(data->pView)) {
                points->SetCoordSet(static_cast<ICoordSet*>(data->pObject));
                points->RefreshView(0, 1);
            }
        } else if (auto* antennas = dynamic_cast<IAntennaView*>(data->pView)) {
            antennas->SetProjectLocation(data->szPath, data->szFileName);
            antennas->RefreshView(1);
        }
        return;
    }
    if (IsProjectItem(new_node)) {
        CTreeViewEx::OnItemSelected(old_node, new_node);
        ShowProperties(*data, true);
    } else if (IsCoordSetItem(new_node)) {
        ShowProperties(*data, false);
    }
}

// Shows the properties that belong to a node: all columns for a record, one page for a property
// node. A fixed node, or one without a line in a list, has the property view released instead.
void CProjectCoordSetTree::ShowProperties(const _ITEMDATA& data, bool project) {
    active_page_ = 0;
    CReportViewItem* item = data.pReportViewItem;
    CReportView* list = item ? item->GetReportView() : nullptr;
    if (!list || data.nKind == kFixed || (data.nKind != kDynamic && data.nKind != kProperty)) {
        if (auto* own = dynamic_cast<CReportView*>(data.pView))
            own->ReleasePropertyView();
        else if (CReportView* first = ReportView(0))
            first->ReleasePropertyView();
        return;
    }
    const int line = list->LineOfItem(item);
    if (data.nKind == kDynamic) {
        list->CreatePropertyView(line, project ? CProjectTree::kProjectColumns : kCoordSetColumns);
        return;
    }
    // A property node: its page by its place under the record.
    const int last = project ? 3 : 2;
    // For a project the place is the page number, 0 to 3. Coordinate sets have no page 1, so their
    // places 0, 1 and 2 become pages 0, 2 and 3. A place past the last, such as 3 under a set,
    // falls back to page 0.
    const int place = data.nIndex > last ? 0 : data.nIndex;
    const int page = project ? place : (place == 0 ? 0 : place + 1);
    switch (page) {
        case 1:
            list->CreatePropertyView(line, CProjectTree::kCoordinateColumns);
            break;
        case 2:
            list->CreatePropertyView(
                line, project ? CProjectTree::kDictionaryColumns : kCoordSetDictionaryColumns);
            break;
        case 3:
            // The counts are brought up to date first.
            if (auto* projects = dynamic_cast<CProjectView*>(list); project && projects)
                projects->UpdateStatistics(item, 3);
            if (auto* sets = dynamic_cast<ICoordSetView*>(list); !project && sets)
                sets->UpdateStatistics(item, 1);
            list->UpdateItem(list->IndexOfItem(item), 0, 0);
            list->CreatePropertyView(
                line, project ? CProjectTree::kStatisticsColumns : kCoordSetStatisticsColumns);
            break;
        default:
            list->CreatePropertyView(
                line, project ? CProjectTree::kGeneralColumns : kCoordSetGeneralColumns);
            break;
    }
    // Set only for property nodes; record nodes and released views leave the 0 from the start,
    // which is also the number of the general page.
    active_page_ = page;
}

void CProjectCoordSetTree::OnItemRButtonClk(HTREEITEM node) {
    if (!IsNode(node) || ShowsStopImage(node)) return;
    CTreeViewEx::OnItemRButtonClk(node);
    // The view is switched to the clicked node without an old node, as a right click need not
    // change the selection.
    SwitchView(nullptr, node);
    const QPoint pos = QCursor::pos();
    const _ITEMDATA* data = GetItemData(node);
    // The menu of the node's own line goes first. Only when none was opened does the node's list,
    // or else the first list, show its general menu.
    if (!data || OpenLineMenu(data, pos)) return;
    if (auto* own = dynamic_cast<CReportView*>(data->pView)) {
        own->ActivateContextMenu(0, -1, pos, 0);
    } else if (CReportView* first = ReportView(0)) {
        first->ActivateContextMenu(0, -1, pos, 0);
    }
}

// Replaces the base handling with none, so a double click starts nothing in this tree.
void CProjectCoordSetTree::OnItemLButtonDblClk(HTREEITEM) {}

bool CProjectCoordSetTree::OnItemDelete(HTREEITEM node) {
    // The deletion goes through the list line behind the node, and the answer is false whatever
    // came of it.
    DeleteLineOfNode(GetItemData(node));
    return false;
}
