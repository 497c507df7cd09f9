/*
 * Sets up and tears down what a window test runs in, keeping the host's lifetime inside that of
 * the fakes, and reads the project list by screen line.
 */
#include "project_db/views/tests/support/views_fixture.h"

#include "project_db/views/core/project_cells.h"
#include "project_db/views/project_management.h"
#include "project_db/views/project_tree.h"
#include "project_db/views/project_view.h"

namespace merrow_views::testing {

ViewsTest::ViewsTest() = default;

ViewsTest::~ViewsTest() {
    // Windows close while the tasks are still registered, and the pump runs before the fakes go,
    // so whatever it handles can still reach them.
    host_.reset();
    Pump(0);
    tasks_.reset();
}

void ViewsTest::Start(TaskSet set) {
    host_.reset();
    tasks_.reset();
    tasks_ = std::make_unique<FakeTasks>(set);
    host_ = std::make_unique<ViewsHost>();
}

ManagementWindow ViewsTest::OpenManagement() {
    ManagementWindow window;
    if (!host_) return window;
    window.view =
        host_->Open({&RuntimeClass_CProjectManagmentDoc, &RuntimeClass_CProjectManagmentChildFrame,
                     &RuntimeClass_CProjectManagmentView});
    if (!window.view) return window;
    // A pane of another class casts to null, which makes the ManagementWindow test false.
    window.tree = dynamic_cast<CProjectTree*>(window.view->GetLeftPane());
    window.list = dynamic_cast<CProjectView*>(window.view->GetRightView(0, 0));
    Pump(0);
    return window;
}

// Searches from the top, so of two equal names the upper line wins; an empty list gives -1.
int LineOf(const CProjectView* list, const std::string& name) {
    for (int line = 0; line < list->GetItemCount(); ++line)
        if (Cell(list, line, kColName) == name) return line;
    return -1;
}

std::string Cell(const CProjectView* list, int line, int column) {
    CReportViewItem* item = list->ItemAtLine(line);
    return item ? item->GetText(column) : std::string();
}

std::vector<std::string> LineNames(const CProjectView* list) {
    std::vector<std::string> names;
    for (int line = 0; line < list->GetItemCount(); ++line)
        names.push_back(Cell(list, line, kColName));
    return names;
}

}  // namespace merrow_views::testing
