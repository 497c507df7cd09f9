/*
 * Builds the tree beside the project list from the list's own lines and steers the window from the
 * selected node. The two OnAddItems overloads offer list lines at level 1 and task texts at levels
 * 2 and 3, and OnInsertChildItem stores the matching project or task pane in the node's data.
 * OnItemSelected reads that data back: a task node switches the view and hands it the project,
 * while another node opens the list's property view with one of the column tables. Task panes are
 * looked up by class at run time, so a window without them gets no such nodes.
 */
#include "project_db/views/project_tree.h"

#include <QCursor>

#include "outside/class_extensions/explorer_view.h"
#include "outside/database_tasks/task_views.h"
#include "platform/ui/qt_text.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_menus.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/tree_lines.h"
#include "project_db/views/widget_class.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CProjectTree, &RuntimeClass_CTreeViewEx);

namespace {

// Shared by all project trees. The English text is a fallback until OnInitialUpdate has loaded the
// resource text.
std::string& PointsText() {
    static std::string text = "Points";
    return text;
}

std::string& AntennasText() {
    static std::string text = "Antennas";
    return text;
}

}  // namespace

// clang-format off
const int CProjectTree::kProjectColumns[] = {0, 1, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, -1};
const int CProjectTree::kGeneralColumns[] = {0, 1, 11, 3, 4, 5, 18, -1};
const int CProjectTree::kCoordinateColumns[] = {0, 1, 6, 9, 10, -1};
const int CProjectTree::kDictionaryColumns[] = {0, 1, 12, 13, 14, 15, 16, 17, 18, -1};
// Columns 7 and 8 appear in this table only; kProjectColumns leaves them out as well.
const int CProjectTree::kStatisticsColumns[] = {0, 1, 3, 4, 5, 7, 8, -1};
// clang-format on

CProjectTree::CProjectTree()
    : point_view_class_(IDatabaseTask::QueryRuntimeClass(kCorePointTask, "CCorePointView")),
      antenna_view_class_(IDatabaseTask::QueryRuntimeClass(kAntennaTask, "CAntennaView")) {}

void CProjectTree::OnInitialUpdate() {
    EnableHeader(true, platform::ui::FromUtf8(Strings().Text(IDS_CONTENTS)));
    CTreeViewEx::OnInitialUpdate();
    // The node texts must be loaded before InitTree, because OnAddItems copies them into the nodes
    // it offers.
    PointsText() = LoadString(IDS_POINTS, "Points");
    AntennasText() = LoadString(IDS_ANTENNAS, "Antennas");
    InitTree(ProjectTreeMenu());
    AllowEdit(false);
    ShowSelectionAlways(true);
    // A selection that already exists is kept, and an empty tree has no root to select.
    if (!GetSelectedItem() && GetRootItem()) SelectItem(GetRootItem());
}

QWidget* CProjectTree::TaskPane(int number, const CRuntimeClass* wanted) const {
    if (!splitter_parent_ || !wanted) return nullptr;
    // From the task's place on through the panes after it, until one of the wanted class.
    QWidget* first = splitter_parent_->GetRightView(number, 0);
    if (!first) return nullptr;
    for (int i = number; QWidget* pane = splitter_parent_->GetRightView(i, 0); ++i) {
        // Meeting the starting pane again ends the search. If the splitter kept handing out panes
        // for higher indexes, the loop would otherwise not stop.
        if (i > number && pane == first) break;
        if (const CRuntimeClass* c = ClassOf(pane); c && c->IsDerivedFrom(wanted)) return pane;
    }
    return nullptr;
}

void CProjectTree::OnAddItems(int level, std::vector<CReportViewItem*>& items, unsigned&,
                              int& unavailable, HTREEITEM) {
    unavailable = 0;
    if (level != 1) return;
    CReportView* list = ReportView(0);
    if (!list) return;
    // A project / coordinate-set management window lets one project be chosen at a time.
    if (dynamic_cast<IListSelectionHost*>(splitter_parent_)) list->EnableMultiSelection(false);
    items = ShownLines(*list);
}

void CProjectTree::OnAddItems(int level, std::vector<std::string>& texts, unsigned&,
                              int& unavailable, HTREEITEM) {
    unavailable = 0;
    if (level == 2 && TaskPane(1, point_view_class_)) texts.push_back(PointsText());
    if (level == 3 && TaskPane(2, antenna_view_class_)) texts.push_back(AntennasText());
}

// Task nodes get only their pane here. Their pObject, szPath and szFileName stay as they came in,
// and OnItemSelected relies on them to tell the pane which project to show.
void CProjectTree::OnInsertChildItem(_ITEMDATA& data) {
    if (data.nLevel == 1) {
        if (auto* list = dynamic_cast<CProjectView*>(data.pView)) {
            if (IProject* project = list->GetProject(data.pReportViewItem)) {
                data.pObject = project;
                data.szPath = project->GetData()->SZPROJECTPATH;
                data.szFileName = project->GetData()->SZPROJECTFILENAME;
            }
        }
    } else if (data.nLevel == 2 || data.nLevel == 3) {
        if (QWidget* pane = data.nLevel == 2 ? TaskPane(1, point_view_class_)
                                             : TaskPane(2, antenna_view_class_)) {
            data.pView = pane;
            // A task node has no list line. Selecting the same task node again therefore ends in
            // OnItemSelected's branch that releases the property view.
            data.pReportViewItem = nullptr;
        }
    }
}

void CProjectTree::OnItemLButtonDblClk(HTREEITEM) {}

void CProjectTree::OnItemRButtonClk(HTREEITEM node) {
    CTreeViewEx::OnItemRButtonClk(node);
    const QPoint pos = QCursor::pos();
    // The node's own menu goes first; the list's general menu opens at the same position only when
    // there was none.
    if (OpenLineMenu(GetItemData(node), pos)) return;
    if (CReportView* list = ReportView(0)) list->ActivateContextMenu(0, -1, pos, 0);
}

void CProjectTree::OnItemSelected(HTREEITEM old_node, HTREEITEM new_node) {
    CTreeViewEx::OnItemSelected(old_node, new_node);
    const _ITEMDATA* data = GetItemData(new_node);
    if (data && data->nLevel == 2 && new_node != old_node) {
        SwitchView(old_node, new_node);
        if (auto* points = dynamic_cast<ICorePointView*>(data->pView);
            points && point_view_class_ && ClassOf(data->pView)->IsDerivedFrom(point_view_class_)) {
            // One points pane serves the nodes of all projects, so the project has to be set
            // before the refresh, or the pane would refresh for the previous one.
            points->SetProject(static_cast<IProject*>(data->pObject));
            points->RefreshView(1);
        }
        return;
    }
    if (data && data->nLevel == 3 && new_node != old_node) {
        SwitchView(old_node, new_node);
        if (auto* antennas = dynamic_cast<IAntennaView*>(data->pView);
            antennas && antenna_view_class_ &&
            ClassOf(data->pView)->IsDerivedFrom(antenna_view_class_)) {
            // The antenna view is told the project by path and file name, not by object, again
            // before its refresh.
            antennas->SetProjectLocation(data->szPath, data->szFileName);
            antennas->RefreshView(1);
        }
        return;
    }
    if (new_node != old_node) SwitchView(old_node, new_node);
    // Task nodes have returned above, so they leave the remembered page alone. Any other node
    // starts from 0, and only pages 1 to 3 change it below.
    active_page_ = 0;
    if (!data || !data->pReportViewItem || data->nKind == kFixed) {
        if (CReportView* list = ReportView(0)) list->ReleasePropertyView();
        return;
    }
    CReportViewItem* item = data->pReportViewItem;
    CReportView* list = item->GetReportView();
    if (!list) return;
    const int line = list->LineOfItem(item);
    if (data->nKind == kDynamic) {
        list->CreatePropertyView(line, kProjectColumns);
    } else if (data->nKind == kProperty) {
        switch (data->nIndex) {
            case 1:
                list->CreatePropertyView(line, kCoordinateColumns);
                active_page_ = 1;
                break;
            case 2:
                list->CreatePropertyView(line, kDictionaryColumns);
                active_page_ = 2;
                break;
            case 3:
                if (auto* projects = dynamic_cast<CProjectView*>(list)) {
                    // The statistics are updated and the row redrawn before the property view is
                    // created, so that it opens on the current values.
                    projects->UpdateStatistics(item, 3);
                    list->UpdateItem(list->IndexOfItem(item), 0, 0);
                }
                list->CreatePropertyView(line, kStatisticsColumns);
                active_page_ = 3;
                break;
            default:
                list->CreatePropertyView(line, kGeneralColumns);
                break;
        }
    } else {
        list->ReleasePropertyView();
    }
}

bool CProjectTree::OnItemDelete(HTREEITEM node) {
    // Only the list line is deleted from here; the result is false whatever comes of it.
    DeleteLineOfNode(GetItemData(node));
    return false;
}
