/*
 * Puts the archive tree and the archive list together in one explorer window. Create names the two
 * pane classes before it hands over to the base, and OnInitialUpdate titles the document after the
 * base has done its own initial update.
 */
#include "project_db/views/archive_management.h"

#include "project_db/views/archive_tree.h"
#include "project_db/views/archive_view.h"
#include "project_db/views/core/view_ids.h"
#include "project_db/views/core/view_strings.h"

using namespace merrow_views;

SUITE_DEFINE_RUNTIME_CLASS(CFileArchiveManagmentChildFrame, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CFileArchiveManagmentDoc, nullptr);
SUITE_DEFINE_RUNTIME_CLASS(CFileArchiveManagmentView, &RuntimeClass_CExplorerView);

CFileArchiveManagmentChildFrame::CFileArchiveManagmentChildFrame()
    : platform::ui::MdiChildFrame(nullptr) {}

CFileArchiveManagmentView::CFileArchiveManagmentView() {
    RegisterUavClient(&RuntimeClass_CFileArchiveManagmentView);
}

bool CFileArchiveManagmentView::Create(QWidget* parent) {
    Panes(&RuntimeClass_CFileArchiveTree, {&RuntimeClass_CFileArchiveView});
    return CExplorerView::Create(parent);
}

void CFileArchiveManagmentView::OnInitialUpdate() {
    CExplorerView::OnInitialUpdate();
    // A view that has no document skips the title and goes on.
    if (platform::ui::Document* document = GetDocument())
        document->SetTitle(LoadString(IDS_ARCHIVE_MANAGEMENT, "Archive Managment"));
}
