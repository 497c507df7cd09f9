/*
 * Sets up an explorer window with the project tree on the left and the project list on the right,
 * followed by a point view and an antenna view when their tasks supply a class. Create has to name
 * the panes before the base class builds the window from them. OnInitialUpdate then titles the
 * document and hands the tree and the list a pointer back to this view.
 */
#include "project_db/views/project_management.h"

#include "outside/database_tasks/database_task.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CProjectManagmentChildFrame, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectManagmentDoc, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CProjectManagmentView, &RuntimeClass_CExplorerView);

CProjectManagmentChildFrame::CProjectManagmentChildFrame() : platform::ui::MdiChildFrame(nullptr) {}

CProjectManagmentView::CProjectManagmentView() {
    RegisterUavClient(&RuntimeClass_CProjectManagmentView);
}

bool CProjectManagmentView::Create(QWidget* parent) {
    // Positions in this list are not fixed: the antenna view is third when the point view is there
    // and second without it.
    std::vector<const CRuntimeClass*> right{&RuntimeClass_CProjectView};
    if (const CRuntimeClass* points =
            IDatabaseTask::QueryRuntimeClass(kCorePointTask, "CCorePointView"))
        right.push_back(points);
    if (const CRuntimeClass* antennas =
            IDatabaseTask::QueryRuntimeClass(kAntennaTask, "CAntennaView"))
        right.push_back(antennas);
    Panes(&RuntimeClass_CProjectTree, right);
    return CExplorerView::Create(parent);
}

void CProjectManagmentView::OnInitialUpdate() {
    CExplorerView::OnInitialUpdate();
    if (platform::ui::Document* document = GetDocument())
        document->SetTitle(LoadString(IDS_PROJECT_MANAGEMENT, "Project Managment"));
    if (auto* tree = dynamic_cast<CProjectTree*>(GetLeftPane())) tree->SetSplitterParent(this);
    if (auto* list = dynamic_cast<CProjectView*>(GetRightPane())) list->SetSplitterParent(this);
}
